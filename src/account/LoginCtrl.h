// The login screen "Login": phone number and password with the remembered login, the agreement
// switch and its two pages, the ways to the sign-up and reset forms; it carries the session
// heartbeat for the whole run. Closing it closes the account panels open over it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "account/AccountRequests.h"
#include "account/SessionHeartbeat.h"
#include "data/RememberedLogin.h"
#include "input/RemoteControlEffectCtrl.h"
#include "ui/LoginBinder.h"
#include "ui/Screen.h"

namespace gui {
class EventContext;
}

namespace Http2 {

class LoginCtrl : public ui::Screen<LoginCtrl, pkg::Login::UI_Login> {
 public:
  static constexpr ui::ScreenSpec kScreen{.underLoadingPanel = true};
  // The preference key of the remembered phone number.
  static constexpr std::string_view key = data::RememberedLogin::key;
  static constexpr std::string_view kAgreeFirst = "请同意隐私协议";

  LoginCtrl();

  void AddBtn() override;
  void Init() override;
  void Close() override;

  // On a remote-driven device: the two fields, the agreement line and the three buttons.
  input::RemoteControlEffectCtrl focus;

  void Btn_Login(gui::EventContext& context);
  // Gives the typing focus to the clicked label's text input.
  void LbClick(gui::EventContext& context);

  // The session: its heartbeat starts with a login or registration reply record.
  void StartPingPong(const UserPhoneLoginRequestScript::CallBack& info);
  void PingPongBack(int code, const nlohmann::json& reply) { heartbeat_.PingPongBack(code, reply); }
  const PingPongRequestScript::Send& pp() const { return heartbeat_.pp; }
  int dot() const { return heartbeat_.dot; }
  bool PingPongRunning() const { return heartbeat_.Running(); }

  // What a successful login or registration does: remember the login, leave for the hall and
  // start the session.
  void EnterSession(const std::string& name, const std::string& pass,
                    const UserPhoneLoginRequestScript::CallBack& info);

  // Accepting the consent panel is agreeing: the agreement switch is selected.
  void Agree();
  // After a password reset the form closes with its phone number and new password in the
  // fields, ready to log in (remembered only once a login succeeds).
  void FillLogin(const std::string& name, const std::string& pass);
  static constexpr std::string_view kPasswordChanged = "密码已修改，请用新密码登录";

 private:
  // Fills the remembered password once the screen has been presented: the keyring may take a
  // moment to answer, and the screen does not wait for it.
  engine::Task FillRememberedPassword();

  SessionHeartbeat heartbeat_;
};

}  // namespace Http2
