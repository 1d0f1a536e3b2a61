#include "menus/HallCtrl.h"

#include "app/LoadingCtrl.h"
#include "engine/Log.h"
#include "ui/CtrlManager.h"
#include "ui/CtrlNames.h"
#include "ui/HallBinder.h"

namespace menus {
namespace {

pkg::Hall::UI_panel* Panel(const std::shared_ptr<gui::GComponent>& view) {
  auto* hall = dynamic_cast<pkg::Hall::UI_Hall*>(view.get());
  return hall ? hall->m_panel : nullptr;
}

}  // namespace

void HallCtrl::Instantiate(const std::string& name) {
  ui::MainCtrl::Instantiate(name);
  auto* loading = app::LoadingCtrl::getCtrl(100);
  AddBtn();
  if (loading) loading->onLoad(30, -1);
  Init();
  if (loading) loading->Close();
}

void HallCtrl::AddBtn() {
  ui::MainCtrl::AddBtn();
  auto* p = Panel(view_);
  if (!p) {
    engine::Log::Error("Hall: the view is not the package's Hall component");
    return;
  }
  AddOnClick(p->m_Btn_Videos, [this](gui::EventContext& c) { Btn_Videos(c); });
  AddOnClick(p->m_Btn_Game, [this](gui::EventContext& c) { Btn_Game(c); });
  AddOnClick(p->m_Btn_SelfTest, [this](gui::EventContext& c) { Btn_SelfTest(c); });
  AddOnClick(p->m_Btn_Setting, [this](gui::EventContext& c) { Btn_Setting(c); });
  AddOnClick(p->m_Btn_Info, [this](gui::EventContext& c) { Btn_Info(c); });
}

void HallCtrl::Init() {
  ui::MainCtrl::Init();
}

void HallCtrl::Btn_Videos(gui::EventContext&) {
  Open(ui::CtrlNames::Video);
}
void HallCtrl::Btn_Game(gui::EventContext&) {
  Open(ui::CtrlNames::Game);
}
void HallCtrl::Btn_SelfTest(gui::EventContext&) {
  Open(ui::CtrlNames::SelfTest);
}
void HallCtrl::Btn_Setting(gui::EventContext&) {
  Open(ui::CtrlNames::Setting);
}
void HallCtrl::Btn_Info(gui::EventContext&) {
  Open(ui::CtrlNames::Info);
}

void HallCtrl::Open(const std::string& screen) {
  if (!ui::CtrlManager::GetCtrl<ui::MainCtrl>(screen)) {
    ui::CtrlManager::ShowPanel(this, screen);
    return;
  }
  Close();
  ui::CtrlManager::ShowPanel(this, screen);
}

}  // namespace menus
