/*
 * Fills the tips and the level picture from the run's result, and starts another run in the same
 * parent.
 */
#include "screening/gabor/GameOverCtrl.h"

#include "screening/gabor/GameingCtrl.h"
#include "screening/shell/GridView.h"

namespace GaborTest {

void GameOverCtrl::OpenPlay(ui::ParentCtrl* parent) {
  GameingCtrl::Instantiate(parent);
}

void GameOverCtrl::ShowLook() {
  auto* p = binding()->m_panel;
  screening::ShowResultLook(p->m_Text_Tips, p->m_Ld_Level, level);
}

}  // namespace GaborTest
