/*
 * Turns six numbered buttons into screen names through one table and opens the chosen screen in
 * place of this one.
 */
#include "menus/HallAllinOneCtrl.h"

#include "ui/CtrlManager.h"
#include "ui/CtrlNames.h"
#include "ui/ScreenRegistry.h"

namespace menus {

OVISEL_SCREEN(HallAllinOneCtrl, HallAllinOne);

// The order is the wiring: entry i belongs to Btn_Select i, so Btn_Select2 opens SelfTest.
// Reordering the entries redirects the buttons.
const std::array<const char*, 6> HallAllinOneCtrl::kTargets = {
    ui::CtrlNames::Video,   ui::CtrlNames::Game, ui::CtrlNames::SelfTest,
    ui::CtrlNames::Setting, ui::CtrlNames::Info, ui::CtrlNames::More};

void HallAllinOneCtrl::AddBtn() {
  ui::MainCtrl::AddBtn();
  auto* p = binding()->m_panel;
  gui::GObject* buttons[] = {p->m_Btn_Select0, p->m_Btn_Select1, p->m_Btn_Select2,
                             p->m_Btn_Select3, p->m_Btn_Select4, p->m_Btn_Select5};
  for (int i = 0; i < 6; ++i) {
    // The index is captured by value, as the loop variable is gone when a click arrives.
    AddOnClick(buttons[i], [this, i](gui::EventContext&) { Open(i); });
  }
}

void HallAllinOneCtrl::Back() {
  Close();
  ui::CtrlManager::ShowPanel(this, ui::CtrlNames::Hall);
}

// The index must be 0 to 5. The target is looked up before Close, so a missing screen doesn't cost
// the user this one.
void HallAllinOneCtrl::Open(int index) {
  const std::string screen = kTargets[static_cast<std::size_t>(index)];
  if (!ui::CtrlManager::GetCtrl<ui::MainCtrl>(screen)) {
    ui::CtrlManager::ShowPanel(this, screen);  // the registry says it is missing; we stay
    return;
  }
  Close();
  ui::CtrlManager::ShowPanel(this, screen);
}

}  // namespace menus
