// The session keep-alive of a login: a heartbeat every 30 seconds with the session's user id and
// token. Four unanswered beats in a row are tolerated; the fifth, or any refusal, ends the session
// and returns to the login screen. The login screen's controller owns one and carries it for the
// whole session.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

#include "account/AccountRequests.h"
#include "engine/Behaviour.h"
#include "engine/Task.h"

namespace Http2 {

class SessionHeartbeat : public engine::Behaviour {
 public:
  static constexpr double kInterval = 30;  // seconds of real time between beats
  static constexpr int kTolerated = 4;     // unanswered beats in a row that do not end a session
  static constexpr std::string_view kEndedToast = "登录已失效，请重新登录";

  // The session's user id and token.
  PingPongRequestScript::Send pp;
  // Beats in a row that got no reply.
  int dot = 0;

  // How a logout reaches the login screen (opening it through the screen registry).
  explicit SessionHeartbeat(std::function<void()> openLogin);

  // Starts the session of a login or registration reply: a beat now, then every 30 s.
  void StartPingPong(const UserPhoneLoginRequestScript::CallBack& info);
  // Ends the session's beats without a logout (the login screen is shown again).
  void StopPingPong();
  bool Running() const { return IsTaskRunning("PingPong"); }

  void PingPongBack(int code, const nlohmann::json& reply);

 private:
  engine::Task PingPong();
  void LogOut();

  std::function<void()> openLogin_;
  // Counts sessions, so that a late reply to an ended session changes nothing.
  std::uint64_t session_ = 0;
};

}  // namespace Http2
