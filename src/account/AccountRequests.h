// The five account requests. Each script posts its `Send` record to its path through the
// transport and screens the reply before the caller sees it: no reply logs "无效消息", a refusal
// shows the server's text, and a reply of the wrong shape counts as no reply.
#pragma once

#include <string_view>

#include "account/WWW.h"
#include "account/wire/Wire.h"

namespace Http2 {

// The code every request calls back with when no usable reply arrives (or it was not sent).
inline constexpr int kNoReply = -1;

struct GetVerificationCodeScript {
  using Send = wire::GetVerificationCodeSend;
  static constexpr std::string_view kPath = wire::kPathGetPhoneSmsCode;
  static constexpr int kRegistration = 1;
  static constexpr int kPasswordReset = 2;
  // Code -1 when there is no reply.
  static void Request(const Send& record, WWW::Request3 callback);
};

struct SignUpScript {
  using Send = wire::SignUpSend;
  using CallBack = wire::LoginCallBack;
  static constexpr std::string_view kPath = wire::kPathUserPhoneRegister;
  // Code -1 and a null reply when there is no reply; a code of 200 comes with a readable data
  // array.
  static void Request(const Send& record, WWW::Request2 callback);
};

struct RetrievePswScript {
  using Send = wire::RetrievePswSend;
  static constexpr std::string_view kPath = wire::kPathUserModifyPwd;
  // Code -1 when there is no reply.
  static void Request(const Send& record, WWW::Request3 callback);
};

struct UserPhoneLoginRequestScript {
  using Send = wire::UserPhoneLoginSend;
  using CallBack = wire::LoginCallBack;
  static constexpr std::string_view kPath = wire::kPathUserPhoneLogin;

  // The login record last sent by the login screen.
  static Send SendInfo;
  // The data of the last successful login or registration.
  static CallBack CallBackInfo;

  // Code -1 and a null reply when there is no reply; a code of 200 comes with a readable data
  // array.
  static void Request(const Send& record, WWW::Request2 callback);
  // Reads [2] of a successful reply (checked by Request, so this succeeds for those).
  static std::optional<CallBack> ReadCallBack(const nlohmann::json& reply);
};

struct PingPongRequestScript {
  using Send = wire::PingPongSend;
  using CallBack = wire::PingPongCallBack;
  static constexpr std::string_view kPath = wire::kPathHeartBeat;
  // Code -1 and a null reply when there is no reply.
  static void Request(const Send& record, WWW::Request2 callback);
  static std::optional<CallBack> ReadCallBack(const nlohmann::json& reply);
};

}  // namespace Http2
