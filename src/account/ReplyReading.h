// Reading the account server's replies defensively: the [code, message, data] head and the data
// records. A reply of the wrong shape is a failed request with its problem named for the log
// (positions and kinds only, never the values: the data carries the session token).
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "account/wire/Wire.h"

namespace Http2 {

// The reply code of a request the server carried out.
inline constexpr int kReplyOk = 200;

struct ReplyHead {
  int code = 0;
  std::string message;
};

// [0] an integer code, [1] the server's text (a string; nil reads as "").
std::optional<ReplyHead> ReadReplyHead(const nlohmann::json& reply, std::string& problem);
// The 13 elements of a login or registration data array.
std::optional<wire::LoginCallBack> ReadLoginData(const nlohmann::json& data, std::string& problem);
// The heartbeat data array.
std::optional<wire::PingPongCallBack> ReadPingPongData(const nlohmann::json& data,
                                                       std::string& problem);

}  // namespace Http2
