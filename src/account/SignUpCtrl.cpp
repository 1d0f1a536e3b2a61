/*
 * Drives the registration form: it requests an SMS code, validates the input locally, submits it
 * and turns the reply into a running session. The server's success reply is read as a login reply,
 * so LoginCtrl takes over from there exactly as after a login. Until that handover the form stays
 * open, whatever the outcome of the request.
 */
#include "account/SignUpCtrl.h"

#include "account/AccountRequests.h"
#include "account/BusyButton.h"
#include "account/Dotime.h"
#include "account/LoginCtrl.h"
#include "account/PasswordRule.h"
#include "account/ReplyReading.h"
#include "account/WebPages.h"
#include "engine/Device.h"
#include "ui/Config.h"
#include "ui/CtrlManager.h"
#include "ui/ToastSink.h"

namespace Http2 {

void SignUpCtrl::Init() {
  ui::ChildCtrl::Init();
  // Other devices skip the focus grid entirely, and their form works through the click handlers
  // from AddBtn.
  if (!ui::Config::IsVRorBox()) return;
  auto* p = binding()->m_panel;
  focus.Open(*p,
             {{p->m_btn_close},
              {p->m_input_phone, p->m_Btn_Get},
              {p->m_input_code},
              {p->m_input_password},
              {p->m_input_confirm},
              {p->m_Switch_True, p->m_Btn_Agreement, p->m_Btn_Private},
              {p->m_Btn_SignUp}},
             [this] { Back(); });
  focus.MoveTo(input::FocusGrid::Index(1, 0), false);  // on the phone field
}

void SignUpCtrl::Close(bool b) {
  focus.Close();
  Panel::Close(b);
}

void SignUpCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Get, [this](gui::EventContext& c) { Btn_Get(c); });
  AddOnClick(p->m_Btn_SignUp, [this](gui::EventContext& c) { Btn_SignUp(c); });
  AddOnClick(p->m_Btn_Agreement, [](gui::EventContext&) { WebPages::OpenAgreement(); });
  AddOnClick(p->m_Btn_Private, [](gui::EventContext&) { WebPages::OpenPrivacy(); });
}

void SignUpCtrl::Btn_Get(gui::EventContext&) {
  auto* p = binding()->m_panel;
  RequestCode(*this, *p->m_input_phone, *p->m_Btn_Get, GetVerificationCodeScript::kRegistration);
}

void SignUpCtrl::Btn_SignUp(gui::EventContext&) {
  auto* p = binding()->m_panel;
  // Consent is tested before the passwords, so a form failing both shows only the consent toast.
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
  // From here the button is held until the reply callback releases it, whatever the result code.
  auto busy = BusyButton::Hold(*p->m_Btn_SignUp, kSigningUpTitle);
  SignUpScript::Request(
      {phone, p->m_input_code->text(), password, engine::Device::UniqueIdentifier()},
      [alive = Lifetime(), phone, password, busy](int code, const nlohmann::json& reply) {
        busy->Release();
        // The lifetime test covers a panel closed while the request was pending: a late success
        // then starts no session.
        if (alive.expired() || code != kReplyOk) return;
        auto info = UserPhoneLoginRequestScript::ReadCallBack(reply);
        auto* login = ui::CtrlManager::GetCtrl<LoginCtrl>(ui::CtrlNames::Login);
        // A 200 reply whose data cannot be read, or a missing login controller, ends here with the
        // form left open.
        if (!info || !login) return;
        // Closing the login screen closes this panel with it.
        login->EnterSession(phone, password, *info);
      });
}

}  // namespace Http2
