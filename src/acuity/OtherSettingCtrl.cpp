#include "acuity/OtherSettingCtrl.h"

#include "acuity/ChoiceButtons.h"
#include "acuity/TestingCtrl.h"
#include "acuity/VisionTestFlow.h"
#include "engine/Device.h"
#include "gui/GTextField.h"
#include "ui/CtrlNames.h"
#include "ui/VisionTestBinder.h"

namespace acuity {
namespace {

pkg::VisionTest::UI_panel4* Panel(const std::shared_ptr<gui::GComponent>& view) {
  auto* panel = dynamic_cast<pkg::VisionTest::UI_OtherSetting*>(view.get());
  return panel ? panel->m_panel : nullptr;
}

}  // namespace

OtherSettingCtrl* OtherSettingCtrl::inst = nullptr;

OtherSettingCtrl::~OtherSettingCtrl() {
  if (inst == this) inst = nullptr;
}

OtherSettingCtrl* OtherSettingCtrl::Instantiate(ui::ParentCtrl* parent, modeE mode,
                                                glassesE glasses) {
  auto* panel = ui::ChildCtrl::Instantiate<OtherSettingCtrl>(parent, ui::CtrlNames::VisionTest,
                                                             ui::ChildNames::OtherSetting, true);
  inst = panel;
  panel->mode = mode;
  panel->glasses = glasses;
  panel->AddBtn();
  panel->Init();
  return panel;
}

void OtherSettingCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = Panel(view_);
  if (!p) return;
  AddOnClick(p->m_Btn_Next, [this](gui::EventContext& c) { Btn_Next(c); });
  LinkChoices(p->m_distance,
              {p->m_Btn_Distance0, p->m_Btn_Distance1, p->m_Btn_Distance2, p->m_Btn_Distance3});
}

void OtherSettingCtrl::Init() {
  animType = ui::AnimType::SizeStart | ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd;  // 35
  ui::ChildCtrl::Init();
  if (auto* p = Panel(view_)) {
    p->m_Text_Device->SetVar("deviceName", engine::Device::DeviceName())->FlushVars();
  }
}

void OtherSettingCtrl::Close(bool b) {
  if (inst == this) inst = nullptr;
  ui::ChildCtrl::Close(b);
}

int OtherSettingCtrl::DistancePage() const {
  auto* p = Panel(view_);
  return p && p->m_distance ? p->m_distance->selectedIndex() : 0;
}

void OtherSettingCtrl::Btn_Next(gui::EventContext&) {
  TestingCtrl::Instantiate(
      this, SetupAnswers(static_cast<int>(mode), static_cast<int>(glasses), DistancePage()));
}

}  // namespace acuity
