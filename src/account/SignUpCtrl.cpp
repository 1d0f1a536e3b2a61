#include "account/SignUpCtrl.h"

#include "account/AccountRequests.h"
#include "account/Dotime.h"
#include "account/LoginCtrl.h"
#include "account/PasswordRule.h"
#include "account/WebPages.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "ui/AnimType.h"
#include "ui/CtrlManager.h"
#include "ui/CtrlNames.h"
#include "ui/LoginBinder.h"
#include "ui/ToastSink.h"

namespace Http2 {
namespace {

pkg::Login::UI_SignUpPanel* Panel(const std::shared_ptr<gui::GComponent>& view) {
  auto* signUp = dynamic_cast<pkg::Login::UI_SignUp*>(view.get());
  return signUp ? signUp->m_panel : nullptr;
}

}  // namespace

SignUpCtrl* SignUpCtrl::inst = nullptr;

SignUpCtrl* SignUpCtrl::Instantiate(ui::ParentCtrl* p) {
  auto* panel = ui::ChildCtrl::Instantiate<SignUpCtrl>(p, "Login", ui::ChildNames::SignUp, true);
  inst = panel;
  panel->AddBtn();
  panel->Init();
  return panel;
}

void SignUpCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = Panel(view_);
  if (!p) {
    engine::Log::Error("SignUp: the view is not the package's SignUp component");
    return;
  }
  AddOnClick(p->m_Btn_Get, [this](gui::EventContext& c) { Btn_Get(c); });
  AddOnClick(p->m_Btn_SignUp, [this](gui::EventContext& c) { Btn_SignUp(c); });
  AddOnClick(p->m_Btn_Agreement, [](gui::EventContext&) { WebPages::OpenAgreement(); });
  AddOnClick(p->m_Btn_Private, [](gui::EventContext&) { WebPages::OpenPrivacy(); });
}

void SignUpCtrl::Init() {
  animType = ui::AnimType::SizeStart | ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd;
  ui::ChildCtrl::Init();
}

void SignUpCtrl::Back() {
  AnimClose(true);
}

void SignUpCtrl::Close(bool b) {
  if (inst == this) inst = nullptr;
  ui::ChildCtrl::Close(b);
}

void SignUpCtrl::Btn_Get(gui::EventContext&) {
  auto* p = Panel(view_);
  if (!p) return;
  GetVerificationCodeScript::Request(
      {p->m_input_phone->text(), GetVerificationCodeScript::kRegistration},
      [this, alive = Lifetime()](int code) {
        if (alive.expired() || code != 200) return;
        auto* panel = Panel(view_);
        if (!panel) return;
        StopTask("Dotime");
        StartTask("Dotime", Dotime(*this, *panel->m_Btn_Get));
      });
}

void SignUpCtrl::Btn_SignUp(gui::EventContext&) {
  auto* p = Panel(view_);
  if (!p) return;
  if (!p->m_Switch_True->selected()) {
    ui::ToastSink::Toast(kAgreeFirst);
    return;
  }
  const std::string phone = p->m_input_phone->text();
  const std::string password = p->m_input_password->text();
  if (auto refusal = PasswordRule::Check(password, p->m_input_confirm->text())) {
    ui::ToastSink::Toast(*refusal);
    return;
  }
  SignUpScript::Request(
      {phone, p->m_input_code->text(), password, engine::Device::UniqueIdentifier()},
      [alive = Lifetime(), phone, password](int code, const nlohmann::json& reply) {
        if (alive.expired() || code != 200) return;
        auto info = UserPhoneLoginRequestScript::ReadCallBack(reply);
        auto* login = ui::CtrlManager::GetCtrl<LoginCtrl>(ui::CtrlNames::Login);
        if (!info || !login) return;
        // Closing the login screen closes this panel with it.
        login->EnterSession(phone, password, *info);
      });
}

}  // namespace Http2
