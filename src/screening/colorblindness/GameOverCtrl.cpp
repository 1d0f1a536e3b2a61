/*
 * Opens another run under the given parent and picks the result page from the misses; for page 0
 * the controller is left as it is.
 */
#include "screening/colorblindness/GameOverCtrl.h"

#include "gui/Controller.h"
#include "screening/colorblindness/ColorBlindnessRules.h"
#include "screening/colorblindness/GameingCtrl.h"

namespace ColorBlindness {

void GameOverCtrl::OpenPlay(ui::ParentCtrl* parent) {
  GameingCtrl::Instantiate(parent);
}

void GameOverCtrl::ShowLook() {
  if (const int page = ResultPage(colorBlindnessLevel); page != 0)
    binding()->m_panel->m_c1->SetSelectedIndex(page);
}

}  // namespace ColorBlindness
