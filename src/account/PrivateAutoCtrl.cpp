#include "account/PrivateAutoCtrl.h"

#include "account/WebPages.h"
#include "data/PrivateMod.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "ui/AnimType.h"
#include "ui/CtrlNames.h"
#include "ui/LoginBinder.h"

namespace Http2 {
namespace {

pkg::Login::UI_panel7* Panel(const std::shared_ptr<gui::GComponent>& view) {
  auto* consent = dynamic_cast<pkg::Login::UI_PrivateAuto*>(view.get());
  return consent ? consent->m_panel : nullptr;
}

}  // namespace

PrivateAutoCtrl* PrivateAutoCtrl::inst = nullptr;

PrivateAutoCtrl* PrivateAutoCtrl::Instantiate(ui::ParentCtrl* p) {
  auto* panel =
      ui::ChildCtrl::Instantiate<PrivateAutoCtrl>(p, "Login", ui::ChildNames::PrivateAuto, true);
  inst = panel;
  panel->AddBtn();
  panel->Init();
  return panel;
}

void PrivateAutoCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = Panel(view_);
  if (!p) {
    engine::Log::Error("PrivateAuto: the view is not the package's PrivateAuto component");
    return;
  }
  AddOnClick(p->m_Btn_Close, [this](gui::EventContext&) { Btn_Close(); });
  AddOnClick(p->m_Btn_Quit, [](gui::EventContext&) { engine::Application::Quit(); });
  AddOnClick(p->m_Btn_Agreement, [](gui::EventContext&) { WebPages::OpenAgreement(); });
  AddOnClick(p->m_Btn_Private, [](gui::EventContext&) { WebPages::OpenPrivacy(); });
}

void PrivateAutoCtrl::Init() {
  animType = ui::AnimType::SizeStart | ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd;
  ui::ChildCtrl::Init();
}

void PrivateAutoCtrl::Back() {
  AnimClose(true);
}

void PrivateAutoCtrl::Btn_Close() {
  Back();
  data::PrivateMod::ShowPrivate(false);
}

void PrivateAutoCtrl::Close(bool b) {
  if (inst == this) inst = nullptr;
  ui::ChildCtrl::Close(b);
}

}  // namespace Http2
