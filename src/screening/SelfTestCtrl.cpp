#include "screening/SelfTestCtrl.h"

#include "engine/Log.h"
#include "ui/CtrlManager.h"
#include "ui/CtrlNames.h"
#include "ui/SelfTestBinder.h"

namespace screening {
namespace {

pkg::SelfTest::UI_panel* Panel(const std::shared_ptr<gui::GComponent>& view) {
  auto* menu = dynamic_cast<pkg::SelfTest::UI_SelfTest*>(view.get());
  return menu ? menu->m_panel : nullptr;
}

}  // namespace

void SelfTestCtrl::Instantiate(const std::string& name) {
  ui::MainCtrl::Instantiate(name);
  AddBtn();
  Init();
}

void SelfTestCtrl::AddBtn() {
  ui::MainCtrl::AddBtn();
  auto* p = Panel(view_);
  if (!p) {
    engine::Log::Error("SelfTest: the view is not the package's SelfTest component");
    return;
  }
  AddOnClick(p->m_Btn_Vision, [this](gui::EventContext& c) { Btn_Vision(c); });
  AddOnClick(p->m_Btn_Health, [this](gui::EventContext& c) { Btn_Health(c); });
  AddOnClick(p->m_Btn_ColorBlindness, [this](gui::EventContext& c) { Btn_ColorBlindness(c); });
  AddOnClick(p->m_Btn_Contrast, [this](gui::EventContext& c) { Btn_Contrast(c); });
  AddOnClick(p->m_Btn_Astigmatism, [this](gui::EventContext& c) { Btn_Astigmatism(c); });
}

void SelfTestCtrl::Init() {
  if (view_) view_->SetOpaque(false);
  if (auto* p = Panel(view_)) p->SetOpaque(false);
  animType = ui::AnimType::None;
  ui::MainCtrl::Init();
}

void SelfTestCtrl::Back() {
  Close();
  ui::CtrlManager::ShowPanel(this, ui::CtrlNames::Hall);
}

void SelfTestCtrl::Btn_Vision(gui::EventContext&) {
  Open(ui::CtrlNames::VisionTest);
}
void SelfTestCtrl::Btn_Health(gui::EventContext&) {
  Open(ui::CtrlNames::EyeHealth);
}
void SelfTestCtrl::Btn_ColorBlindness(gui::EventContext&) {
  Open(ui::CtrlNames::ColorBlindness);
}
void SelfTestCtrl::Btn_Contrast(gui::EventContext&) {
  Open(ui::CtrlNames::ContrastTest);
}
void SelfTestCtrl::Btn_Astigmatism(gui::EventContext&) {
  Open(ui::CtrlNames::AstigmatismTest);
}

void SelfTestCtrl::Open(const std::string& screen) {
  if (!ui::CtrlManager::GetCtrl<ui::MainCtrl>(screen)) {
    // Not built yet: the registry logs its missing-controller line and the menu stays.
    ui::CtrlManager::ShowPanel(this, screen);
    return;
  }
  if (upper) upper->SetEnable(false);
  Close();
  ui::CtrlManager::ShowPanel(this, screen);
}

}  // namespace screening
