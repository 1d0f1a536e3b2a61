/*
 * Runs the login screen, from filling in the remembered login to entering the hall. Btn_Login
 * sends the typed values and, when the server accepts them, EnterSession saves the login, switches
 * screens and starts the heartbeat. Replies arrive later, so callbacks test the panel's lifetime
 * before using it. The last sent record and the last session data are kept in statics of
 * UserPhoneLoginRequestScript.
 */
#include "account/LoginCtrl.h"

#include "account/BusyButton.h"

#include "account/PrivateAutoCtrl.h"
#include "account/ReplyReading.h"
#include "account/RetrieveCtrl.h"
#include "account/SignUpCtrl.h"
#include "account/WebPages.h"
#include "data/MD5.h"
#include "data/PrivateMod.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "ui/Config.h"
#include "ui/CtrlManager.h"
#include "ui/CtrlNames.h"
#include "ui/ScreenRegistry.h"
#include "ui/ToastSink.h"

namespace Http2 {

OVISEL_SCREEN(LoginCtrl, Login);

// The heartbeat is given a way to bring the login screen up; it captures nothing, so it does not
// depend on this object's state.
LoginCtrl::LoginCtrl()
    : heartbeat_([] { ui::CtrlManager::ShowPanel(nullptr, ui::CtrlNames::Login); }) {}

void LoginCtrl::AddBtn() {
  ui::MainCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Login, [this](gui::EventContext& c) { Btn_Login(c); });
  AddOnClick(p->m_Btn_SignUp, [this](gui::EventContext&) { SignUpCtrl::Instantiate(this); });
  AddOnClick(p->m_Btn_Retrieve, [this](gui::EventContext&) { RetrieveCtrl::Instantiate(this); });
  AddOnClick(p->m_Lb_Name, [this](gui::EventContext& c) { LbClick(c); });
  AddOnClick(p->m_Lb_Psw, [this](gui::EventContext& c) { LbClick(c); });
  AddOnClick(p->m_Btn_Agreement, [](gui::EventContext&) { WebPages::OpenAgreement(); });
  AddOnClick(p->m_Btn_Private, [](gui::EventContext&) { WebPages::OpenPrivacy(); });
}

void LoginCtrl::Init() {
  // Showing the login screen ends any session still beating.
  heartbeat_.StopPingPong();
  ui::MainCtrl::Init();
  auto* p = binding()->m_panel;
  if (auto name = data::RememberedLogin::LoadName()) {
    p->m_Lb_Name->m_title->SetText(*name);
    // Cleared so that FillRememberedPassword finds an empty field, as it fills in nothing
    // otherwise.
    p->m_Lb_Psw->m_title->SetText("");
    StartTask("RememberedPassword", FillRememberedPassword());
  }
  if (ui::Config::IsVRorBox()) {
    // Each inner list is one row of the focus grid: name, password, the agreement line, then the
    // three buttons.
    focus.Open(*p,
               {{p->m_Lb_Name},
                {p->m_Lb_Psw},
                {p->m_Switch_True, p->m_Btn_Agreement, p->m_Btn_Private},
                {p->m_Btn_SignUp, p->m_Btn_Login, p->m_Btn_Retrieve}},
               [this] { Back(); });
  }
  if (data::PrivateMod::ShowPrivate()) PrivateAutoCtrl::Instantiate(this);
}

engine::Task LoginCtrl::FillRememberedPassword() {
  co_await engine::NextFrame();
  auto pass = data::RememberedLogin::LoadPassword();
  // The binding is fetched after the wait, because the view may have gone in the meantime.
  auto* view = binding();
  if (!pass || !view) co_return;
  // What was typed meanwhile stays.
  auto* field = view->m_panel->m_Lb_Psw->m_title;
  if (field->text().empty()) field->SetText(*pass);
}

void LoginCtrl::Close() {
  focus.Close();
  ui::MainCtrl::Close();
}

void LoginCtrl::LbClick(gui::EventContext& context) {
  // A sender of another type gives null and the click is ignored.
  auto* label = dynamic_cast<pkg::Login::UI_Input*>(context.sender);
  if (label && label->m_title) label->m_title->RequestFocus();
}

void LoginCtrl::Btn_Login(gui::EventContext&) {
  auto* p = binding()->m_panel;
  // Without the agreement nothing is sent, and SendInfo keeps its former value.
  if (!p->m_Switch_True->selected()) {
    ui::ToastSink::Toast(std::string(kAgreeFirst));
    return;
  }
  // The candidate is remembered only once the server accepts it.
  const std::string name = p->m_Lb_Name->m_title->text();
  // Name and password are copied into the callback, so edits made while the request runs do not
  // change what gets remembered.
  const std::string pass = p->m_Lb_Psw->m_title->text();
  // The request carries the MD5 of the password; the plain text stays in the callback for
  // RememberedLogin::Save.
  UserPhoneLoginRequestScript::SendInfo = {name, data::MD5::EncryptString(pass),
                                           engine::Device::UniqueIdentifier()};
  auto busy = BusyButton::Hold(*p->m_Btn_Login, kLoggingInTitle);
  UserPhoneLoginRequestScript::Request(
      UserPhoneLoginRequestScript::SendInfo,
      [this, alive = Lifetime(), name, pass, busy](int code, const nlohmann::json& reply) {
        // Comes before the lifetime test, so the button is given back on failure too; the handle
        // refers to it weakly and copes with a button that is gone.
        busy->Release();
        // An expired lifetime means that this may no longer be used. Refusals end here as well,
        // their message having been shown by the request script.
        if (alive.expired() || code != kReplyOk) return;
        auto info = UserPhoneLoginRequestScript::ReadCallBack(reply);
        if (!info) return;  // the request script has refused such a reply already
        EnterSession(name, pass, *info);
      });
}

// Order matters: the login screen closes before the hall is shown, and the heartbeat starts last,
// once CallBackInfo holds the session's data. The heartbeat is a member of this object, so it goes
// on using the object after Close.
void LoginCtrl::EnterSession(const std::string& name, const std::string& pass,
                             const UserPhoneLoginRequestScript::CallBack& info) {
  data::RememberedLogin::Save(name, pass);
  Close();
  ui::CtrlManager::ShowPanel(this, ui::CtrlNames::Hall);
  UserPhoneLoginRequestScript::CallBackInfo = info;
  StartPingPong(info);
}

void LoginCtrl::Agree() {
  if (auto* view = binding()) view->m_panel->m_Switch_True->SetSelected(true);
}

// Changes just the two fields; nothing is saved until a login with them succeeds.
void LoginCtrl::FillLogin(const std::string& name, const std::string& pass) {
  auto* view = binding();
  if (!view) return;
  view->m_panel->m_Lb_Name->m_title->SetText(name);
  view->m_panel->m_Lb_Psw->m_title->SetText(pass);
}

void LoginCtrl::StartPingPong(const UserPhoneLoginRequestScript::CallBack& info) {
  heartbeat_.StartPingPong(info);
}

}  // namespace Http2
