/*
 * Drives the password-reset form: one button requests an SMS code, the other checks the new
 * password locally and submits it with phone and code. The reply arrives later through a callback,
 * which must first establish that the panel still exists. Success hands the new credentials to the
 * login form and closes this one.
 */
#include "account/RetrieveCtrl.h"

#include "account/AccountRequests.h"
#include "account/BusyButton.h"
#include "account/Dotime.h"
#include "account/LoginCtrl.h"
#include "account/PasswordRule.h"
#include "account/ReplyReading.h"
#include "ui/Config.h"
#include "ui/CtrlManager.h"
#include "ui/ToastSink.h"

namespace Http2 {

void RetrieveCtrl::Init() {
  ui::ChildCtrl::Init();
  if (!ui::Config::IsVRorBox()) return;
  auto* p = binding()->m_panel;
  focus.Open(*p,
             {{p->m_btn_close},
              {p->m_input_phone, p->m_Btn_Get},
              {p->m_input_code},
              {p->m_input_password},
              {p->m_input_confirm},
              {p->m_Btn_Ok}},
             [this] { Back(); });
  focus.MoveTo(input::FocusGrid::Index(1, 0), false);  // on the phone field
}

void RetrieveCtrl::Close(bool b) {
  // Runs on every close, including on devices where Init returned before opening focus.
  focus.Close();
  Panel::Close(b);
}

void RetrieveCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Get, [this](gui::EventContext& c) { Btn_Get(c); });
  AddOnClick(p->m_Btn_Ok, [this](gui::EventContext& c) { Btn_Ok(c); });
}

void RetrieveCtrl::Btn_Get(gui::EventContext&) {
  auto* p = binding()->m_panel;
  RequestCode(*this, *p->m_input_phone, *p->m_Btn_Get, GetVerificationCodeScript::kPasswordReset);
}

void RetrieveCtrl::Btn_Ok(gui::EventContext&) {
  auto* p = binding()->m_panel;
  const std::string password = p->m_input_password->text();
  if (auto refusal = PasswordRule::Check(password, p->m_input_confirm->text())) {
    ui::ToastSink::Toast(*refusal);
    return;
  }
  const std::string phone = p->m_input_phone->text();
  // Taken only after the local check passes, so a refused password never leaves the button held.
  auto busy = BusyButton::Hold(*p->m_Btn_Ok, kSubmittingTitle);
  RetrievePswScript::Request(
      {phone, p->m_input_code->text(), password},
      [this, alive = Lifetime(), busy, phone, password](int code) {
        // Released before the early return, so a failed request also gives the button back for
        // another try.
        busy->Release();
        if (alive.expired() || code != kReplyOk) return;
        // Said, and the new password is ready in the login form.
        ui::ToastSink::Toast(std::string(LoginCtrl::kPasswordChanged));
        // phone and password are the copies captured at submission, so edits made while waiting do
        // not reach the login form. Without a login controller the panel still closes.
        if (auto* login = ui::CtrlManager::GetCtrl<LoginCtrl>(ui::CtrlNames::Login))
          login->FillLogin(phone, password);
        AnimClose(true);
      });
}

}  // namespace Http2
