#include "acuity/OtherSettingCtrl.h"

#include "acuity/ChoiceButtons.h"
#include "acuity/TestingCtrl.h"
#include "acuity/VisionTestFlow.h"
#include "engine/Device.h"
#include "gui/GTextField.h"

#include "ui/Config.h"

namespace acuity {

void OtherSettingCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Next, [this](gui::EventContext& c) { Btn_Next(c); });
  LinkChoices(p->m_distance,
              {p->m_Btn_Distance0, p->m_Btn_Distance1, p->m_Btn_Distance2, p->m_Btn_Distance3});
}

void OtherSettingCtrl::Init() {
  ui::ChildCtrl::Init();
  if (auto* p = binding()->m_panel) {
    p->m_Text_Device->SetVar("deviceName", engine::Device::DeviceName())->FlushVars();
    if (ui::Config::IsVRorBox()) {
      focus.Open(*p,
                 {{p->m_btn_close},
                  {p->m_Btn_Distance0, p->m_Btn_Distance1, p->m_Btn_Distance2, p->m_Btn_Distance3},
                  {p->m_Btn_Next}},
                 [this] { Back(); });
      focus.MoveTo(input::FocusGrid::Index(1, 0), false);
    }
  }
}

void OtherSettingCtrl::Close(bool b) {
  focus.Close();
  Panel::Close(b);
}

int OtherSettingCtrl::DistancePage() const {
  auto* p = binding()->m_panel;
  return p && p->m_distance ? p->m_distance->selectedIndex() : 0;
}

void OtherSettingCtrl::Btn_Next(gui::EventContext&) {
  TestingCtrl::Instantiate(
      this, SetupAnswers(static_cast<int>(mode), static_cast<int>(glasses), DistancePage()));
}

}  // namespace acuity
