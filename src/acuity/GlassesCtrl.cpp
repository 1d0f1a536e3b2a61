/*
 * Asks whether glasses are worn and passes the selected page, with the chart received at
 * construction, on to the distance panel when Next is pressed.
 */
#include "acuity/GlassesCtrl.h"

#include "acuity/ChoiceButtons.h"
#include "acuity/OtherSettingCtrl.h"

#include "ui/Config.h"

namespace acuity {

void GlassesCtrl::Init() {
  ui::ChildCtrl::Init();
  if (!ui::Config::IsVRorBox()) return;
  auto* p = binding()->m_panel;
  focus.Open(*p, {{p->m_btn_close}, {p->m_Btn_Yes, p->m_Btn_No}, {p->m_Btn_Next}},
             [this] { Back(); });
  // Row 0 holds only the close button, so row 1, column 0 starts the focus on Yes.
  focus.MoveTo(input::FocusGrid::Index(1, 0), false);
}

void GlassesCtrl::Close(bool b) {
  focus.Close();
  Panel::Close(b);
}

void GlassesCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Next, [this](gui::EventContext& c) { Btn_Next(c); });
  LinkChoices(p->m_glasses, {p->m_Btn_Yes, p->m_Btn_No});
}

int GlassesCtrl::GlassesPage() const {
  auto* p = binding()->m_panel;
  // A missing panel or controller reads as page 0.
  return p && p->m_glasses ? p->m_glasses->selectedIndex() : 0;
}

void GlassesCtrl::Btn_Next(gui::EventContext&) {
  OtherSettingCtrl::Instantiate(this, mode, static_cast<glassesE>(GlassesPage()));
}

}  // namespace acuity
