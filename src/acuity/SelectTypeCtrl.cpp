/*
 * Lets the user pick a chart and opens the glasses panel with the selected page as its mode.
 */
#include "acuity/SelectTypeCtrl.h"

#include "acuity/ChoiceButtons.h"
#include "acuity/GlassesCtrl.h"

#include "ui/Config.h"

namespace acuity {

void SelectTypeCtrl::Init() {
  ui::ChildCtrl::Init();
  if (!ui::Config::IsVRorBox()) return;
  auto* p = binding()->m_panel;
  focus.Open(*p, {{p->m_btn_close}, {p->m_Btn_E, p->m_Btn_C}, {p->m_Btn_Next}}, [this] { Back(); });
  // Index(1, 0) is the E button; row 0 holds only the close button.
  focus.MoveTo(input::FocusGrid::Index(1, 0), false);
}

void SelectTypeCtrl::Close(bool b) {
  focus.Close();
  Panel::Close(b);
}

void SelectTypeCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Next, [this](gui::EventContext& c) { Btn_Next(c); });
  LinkChoices(p->m_mode, {p->m_Btn_E, p->m_Btn_C});
}

int SelectTypeCtrl::ModePage() const {
  auto* p = binding()->m_panel;
  // Btn_Next casts this page to modeE, so the controller's pages must keep that enum's order.
  return p && p->m_mode ? p->m_mode->selectedIndex() : 0;
}

void SelectTypeCtrl::Btn_Next(gui::EventContext&) {
  GlassesCtrl::Instantiate(this, static_cast<modeE>(ModePage()));
}

}  // namespace acuity
