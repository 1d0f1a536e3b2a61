/*
 * Runs one timed task per session that sends beats, while PingPongBack judges the replies as they
 * arrive.
 */
#include "account/SessionHeartbeat.h"

#include <string>
#include <utility>

#include "account/ReplyReading.h"
#include "ui/ToastSink.h"

namespace Http2 {

SessionHeartbeat::SessionHeartbeat(std::function<void()> openLogin)
    : openLogin_(std::move(openLogin)) {}

void SessionHeartbeat::StartPingPong(const UserPhoneLoginRequestScript::CallBack& info) {
  // Stopping first advances session_ before PingPong captures it, so replies from the previous
  // login no longer match.
  StopPingPong();
  pp.用户id = info.用户id;
  pp.用户令牌 = info.用户令牌;
  StartTask("PingPong", PingPong());
}

void SessionHeartbeat::StopPingPong() {
  StopTask("PingPong");
  dot = 0;
  ++session_;
}

engine::Task SessionHeartbeat::PingPong() {
  const std::uint64_t session = session_;
  for (;;) {
    // Replies do not pace the beats: the next one goes out on time whether or not this one
    // was answered.
    PingPongRequestScript::Request(
        pp, [this, session, alive = Lifetime()](int code, const nlohmann::json& reply) {
          if (alive.expired() || session != session_) return;
          PingPongBack(code, reply);
        });
    co_await engine::RealSeconds(kInterval);
  }
}

void SessionHeartbeat::PingPongBack(int code, const nlohmann::json& reply) {
  if (code == kReplyOk) {
    // A 200 reply with unreadable data still counts as answered: the stored server time stays, but
    // dot is cleared.
    if (auto data = PingPongRequestScript::ReadCallBack(reply))
      UserPhoneLoginRequestScript::CallBackInfo.当前服务器时间 = data->当前服务器时间;
    dot = 0;
    return;
  }
  if (code == -1) {
    // Four misses, one 200 and four more misses keep the session, since the count restarts.
    ++dot;
    if (dot <= kTolerated) return;
  }
  LogOut();
}

void SessionHeartbeat::LogOut() {
  if (openLogin_) openLogin_();
  ui::ToastSink::Toast(std::string(kEndedToast), ui::ToastEnum::LENGTH_LONG);
  StopPingPong();
}

}  // namespace Http2
