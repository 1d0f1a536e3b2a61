/*
 * Opens another run under the given parent, and lets the run's level decide the tip and the badge.
 */
#include "screening/color/GameOverCtrl.h"

#include "screening/color/GameingCtrl.h"
#include "screening/shell/GridView.h"

namespace ColorTest {

void GameOverCtrl::OpenPlay(ui::ParentCtrl* parent) {
  GameingCtrl::Instantiate(parent);
}

void GameOverCtrl::ShowLook() {
  auto* p = binding()->m_panel;
  screening::ShowResultLook(p->m_Text_Tips, p->m_Ld_Level, level);
}

}  // namespace ColorTest
