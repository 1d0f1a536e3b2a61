/*
 * Opens another run under the given parent, and has the tip and badge chosen from this run's
 * level.
 */
#include "screening/distinguish/GameOverCtrl.h"

#include "screening/distinguish/GameingCtrl.h"
#include "screening/shell/GridView.h"

namespace DistinguishTest {

void GameOverCtrl::OpenPlay(ui::ParentCtrl* parent) {
  GameingCtrl::Instantiate(parent);
}

void GameOverCtrl::ShowLook() {
  auto* p = binding()->m_panel;
  screening::ShowResultLook(p->m_Text_Tips, p->m_Ld_Level, level);
}

}  // namespace DistinguishTest
