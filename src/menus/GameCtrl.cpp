/*
 * Sends four menu buttons through one private Open, which looks the target screen up before it
 * changes anything. A screen that exists is reached through LeaveFor, and a refusal ends in a
 * toast with the menu still up.
 */
#include "menus/GameCtrl.h"

#include "ui/CtrlManager.h"
#include "ui/CtrlNames.h"
#include "ui/ScreenRegistry.h"
#include "ui/ToastSink.h"

namespace menus {

OVISEL_SCREEN(GameCtrl, Game);

void GameCtrl::AddBtn() {
  ui::MainCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_SK, [this](gui::EventContext& c) { Btn_SK(c); });
  AddOnClick(p->m_Btn_TZ, [this](gui::EventContext& c) { Btn_TZ(c); });
  AddOnClick(p->m_Btn_SB, [this](gui::EventContext& c) { Btn_SB(c); });
  AddOnClick(p->m_Btn_ZB, [this](gui::EventContext& c) { Btn_ZB(c); });
}

// The view and the panel inside it both stop being opaque, since either one alone would still
// catch clicks on empty areas.
void GameCtrl::Init() {
  view_->SetOpaque(false);
  if (binding()->m_panel) binding()->m_panel->SetOpaque(false);
  ui::MainCtrl::Init();
}

void GameCtrl::Back() {
  Close();
  ui::CtrlManager::ShowPanel(this, ui::CtrlNames::Hall);
}

void GameCtrl::Btn_SK(gui::EventContext&) {
  Open(ui::CtrlNames::ColorTest);
}
void GameCtrl::Btn_TZ(gui::EventContext&) {
  Open(ui::CtrlNames::DistinguishTest);
}
void GameCtrl::Btn_SB(gui::EventContext&) {
  Open(ui::CtrlNames::GaborTest);
}
void GameCtrl::Btn_ZB(gui::EventContext&) {
  Open(ui::CtrlNames::Training);
}

void GameCtrl::Open(const std::string& screen) {
  // A game not built yet leaves the opener and the menu as they are, with a word for the child.
  const bool built = ui::CtrlManager::GetCtrl<ui::MainCtrl>(screen) != nullptr;
  // The opener goes off only for a target that exists. LeaveFor still runs for a missing one, as
  // its false result brings up the toast.
  if (upper && built) upper->SetEnable(false);
  if (!LeaveFor(screen)) ui::ToastSink::Toast(kNotOpenToast);
}

}  // namespace menus
