/*
 * Sends account records through WWW::www and turns the asynchronous replies into callbacks. A
 * request goes through Post, whose handler passes the reply to Screen, and the caller then gets
 * either the server's code or kNoReply. Requests that expect data also hand over the whole reply,
 * from which ReadCallBack extracts the record a second time. Without a transport the callback runs
 * synchronously, before Request returns, so callers must be ready to be called back at once.
 */
#include "account/AccountRequests.h"

#include "account/ReplyReading.h"
#include "engine/Log.h"
#include "ui/ToastSink.h"

namespace Http2 {

UserPhoneLoginRequestScript::Send UserPhoneLoginRequestScript::SendInfo;
UserPhoneLoginRequestScript::CallBack UserPhoneLoginRequestScript::CallBackInfo;

namespace {

// Which reader must accept element [2] of a successful reply; None leaves the data unchecked.
enum class Data { None, Login, PingPong };

// The reply's code, or nothing when there is no usable reply. A reply of the wrong shape is
// logged with its problem and shown as a failed request.
std::optional<int> Screen(std::string_view script, const nlohmann::json& reply, Data data) {
  // A null reply gets no toast here; the caller's branch for an empty result logs it through
  // Invalid.
  if (reply.is_null()) return std::nullopt;
  std::string problem;
  auto head = ReadReplyHead(reply, problem);
  // A refusal skips the data check, since it needs just its code and message to be reported.
  if (head && head->code == kReplyOk && data != Data::None) {
    bool ok = false;
    // Index 2 exists from three elements on, so a successful reply of size 2 stops here instead of
    // being indexed out of range.
    if (reply.size() <= 2)
      problem = "the successful reply has no data";
    else if (data == Data::Login)
      ok = ReadLoginData(reply[2], problem).has_value();
    else
      ok = ReadPingPongData(reply[2], problem).has_value();
    // Dropping the head sends a success with unreadable data down the same path as an unreadable
    // head, with the reason already in problem.
    if (!ok) head.reset();
  }
  if (!head) {
    engine::Log::Error(std::string(script) + ": unusable reply: " + problem);
    ui::ToastSink::Toast(std::string(WWW::kFailedToast), ui::ToastEnum::LENGTH_LONG);
    return std::nullopt;
  }
  // A refusal is shown to the user but still returned, so the callback receives the server's own
  // code and not kNoReply.
  if (head->code != kReplyOk) ui::ToastSink::Toast(head->message, ui::ToastEnum::LENGTH_LONG);
  return head->code;
}

// Returns false when there is no transport; the handler is then dropped without being called, and
// the caller has to answer its callback itself.
template <typename Record>
bool Post(std::string_view path, const Record& record, WWW::Request handler) {
  if (!WWW::www) {
    engine::Log::Error("account request without a transport");
    return false;
  }
  WWW::www->Post(WWW::www->settings().ServerUrl(path), record, std::move(handler));
  return true;
}

void Invalid() {
  engine::Log::Error("无效消息");
}

// The code-only requests: code -1 without a usable reply, so that the button that sent it can be
// used again.
template <typename Record>
void RequestCode(std::string_view script, std::string_view path, const Record& record,
                 WWW::Request3 callback) {
  // The handler holds a copy of callback because the original is still needed below if nothing was
  // posted.
  const bool posted = Post(path, record, [script, callback](const nlohmann::json& reply) {
    auto code = Screen(script, reply, Data::None);
    if (!code) {
      if (callback) callback(kNoReply);
      return Invalid();
    }
    if (callback) callback(*code);
  });
  // Covers the case in which the handler will not run, so the caller still gets an answer.
  if (!posted && callback) callback(kNoReply);
}

}  // namespace

void GetVerificationCodeScript::Request(const Send& record, WWW::Request3 callback) {
  RequestCode("GetVerificationCodeScript", kPath, record, std::move(callback));
}

void RetrievePswScript::Request(const Send& record, WWW::Request3 callback) {
  RequestCode("RetrievePswScript", kPath, record, std::move(callback));
}

void SignUpScript::Request(const Send& record, WWW::Request2 callback) {
  const bool posted = Post(kPath, record, [callback](const nlohmann::json& reply) {
    // Registration answers with the same record as a login, so it shares the login data check.
    auto code = Screen("SignUpScript", reply, Data::Login);
    if (!code) {
      if (callback) callback(kNoReply, nullptr);
      return Invalid();
    }
    if (callback) callback(*code, reply);
  });
  if (!posted && callback) callback(kNoReply, nullptr);
}

void UserPhoneLoginRequestScript::Request(const Send& record, WWW::Request2 callback) {
  const bool posted = Post(kPath, record, [callback](const nlohmann::json& reply) {
    auto code = Screen("UserPhoneLoginRequestScript", reply, Data::Login);
    if (!code) {
      if (callback) callback(kNoReply, nullptr);
      return Invalid();
    }
    // The code can be a refusal here; the data in reply has been checked just for kReplyOk.
    if (callback) callback(*code, reply);
  });
  if (!posted && callback) callback(kNoReply, nullptr);
}

// Repeats the shape test so that it can be called on a null or short reply, which gives nothing.
// The problem text is discarded because Screen logs it when the reply arrives.
std::optional<UserPhoneLoginRequestScript::CallBack> UserPhoneLoginRequestScript::ReadCallBack(
    const nlohmann::json& reply) {
  std::string problem;
  if (!reply.is_array() || reply.size() < 3) return std::nullopt;
  return ReadLoginData(reply[2], problem);
}

void PingPongRequestScript::Request(const Send& record, WWW::Request2 callback) {
  const bool posted = Post(kPath, record, [callback](const nlohmann::json& reply) {
    auto code = Screen("PingPongRequestScript", reply, Data::PingPong);
    if (!code) {
      if (callback) callback(kNoReply, nullptr);
      return Invalid();
    }
    if (callback) callback(*code, reply);
  });
  if (!posted && callback) callback(kNoReply, nullptr);
}

std::optional<PingPongRequestScript::CallBack> PingPongRequestScript::ReadCallBack(
    const nlohmann::json& reply) {
  std::string problem;
  if (!reply.is_array() || reply.size() < 3) return std::nullopt;
  return ReadPingPongData(reply[2], problem);
}

}  // namespace Http2
