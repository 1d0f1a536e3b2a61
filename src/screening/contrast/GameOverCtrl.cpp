/*
 * Opens another run under the given parent, and switches the result to page 1 as soon as one
 * answer has failed.
 */
#include "screening/contrast/GameOverCtrl.h"

#include "gui/Controller.h"
#include "screening/contrast/ContrastRules.h"
#include "screening/contrast/GameingCtrl.h"

namespace ContrastTest {

void GameOverCtrl::OpenPlay(ui::ParentCtrl* parent) {
  GameingCtrl::Instantiate(parent);
}

void GameOverCtrl::ShowLook() {
  if (const int page = ResultPage(failure); page != 0)
    binding()->m_panel->m_c1->SetSelectedIndex(page);
}

}  // namespace ContrastTest
