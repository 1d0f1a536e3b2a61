// The account wire format that the application and ovisel-server share: the byte mask, the
// request records of the five account paths, the request body (serialization without its array
// header, masked) and the reply [code, message, data] with the login and heartbeat data records.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wire {

using Bytes = std::vector<std::uint8_t>;

// The one-byte mask both sides agree on (a setting on each side; 90 unless configured).
constexpr std::uint8_t kDefaultMask = 90;

// XOR every byte with the mask; the same call masks and unmasks.
void Mask(std::span<std::uint8_t> bytes, std::uint8_t mask);

inline constexpr std::string_view kPathGetPhoneSmsCode = "/zelk/v1/getPhoneSmsCode";
inline constexpr std::string_view kPathUserPhoneRegister = "/zelk/v1/userPhoneRegister";
inline constexpr std::string_view kPathUserModifyPwd = "/zelk/v1/userModifyPwd";
inline constexpr std::string_view kPathUserPhoneLogin = "/zelk/v1/userPhoneLogin";
inline constexpr std::string_view kPathHeartBeat = "/zelk/v1/heartBeat";

// Request records, fields in wire order. A MessagePack nil in a text field decodes as "".
struct GetVerificationCodeSend {
  static constexpr std::size_t kFieldCount = 2;
  std::string 手机号;
  std::int32_t 验证码类型 = 0;  // 1 registration, 2 password reset
};

struct SignUpSend {
  static constexpr std::size_t kFieldCount = 4;
  std::string 手机号;
  std::string 验证码;
  std::string 密码;  // the new password as typed
  std::string 设备id;
};

struct RetrievePswSend {
  static constexpr std::size_t kFieldCount = 3;
  std::string 手机号;
  std::string 验证码;
  std::string 密码;  // the new password as typed
};

struct UserPhoneLoginSend {
  static constexpr std::size_t kFieldCount = 3;
  std::string 手机号;
  std::string 密码;  // MD5 of the password, 32 lowercase hex characters
  std::string 设备id;
};

struct PingPongSend {
  static constexpr std::size_t kFieldCount = 2;
  std::string 用户id;
  std::string 用户令牌;
};

// Full MessagePack serialization of a record: an array of its fields in order.
Bytes Serialize(const GetVerificationCodeSend& r);
Bytes Serialize(const SignUpSend& r);
Bytes Serialize(const RetrievePswSend& r);
Bytes Serialize(const UserPhoneLoginSend& r);
Bytes Serialize(const PingPongSend& r);

// The request body: the serialization without its first byte (the array header), masked.
template <typename Record>
Bytes EncodeRequest(const Record& record, std::uint8_t mask) {
  Bytes full = Serialize(record);
  Bytes body(full.begin() + 1, full.end());
  Mask(body, mask);
  return body;
}

// Decoding a request body: unmask, restore the array header from the record's field count,
// require exactly one MessagePack array of the right length and field types, and nothing after it.
// Returns nothing for any body that is not such a record.
std::optional<GetVerificationCodeSend> DecodeGetVerificationCode(std::span<const std::uint8_t> body,
                                                                 std::uint8_t mask);
std::optional<SignUpSend> DecodeSignUp(std::span<const std::uint8_t> body, std::uint8_t mask);
std::optional<RetrievePswSend> DecodeRetrievePsw(std::span<const std::uint8_t> body,
                                                 std::uint8_t mask);
std::optional<UserPhoneLoginSend> DecodeUserPhoneLogin(std::span<const std::uint8_t> body,
                                                       std::uint8_t mask);
std::optional<PingPongSend> DecodePingPong(std::span<const std::uint8_t> body, std::uint8_t mask);

// A reply body: the MessagePack form of [code, message, data], every byte masked.
Bytes EncodeReply(int code, std::string_view message, const nlohmann::json& data,
                  std::uint8_t mask);

// Unmasks a whole reply body and converts its one MessagePack value to JSON (arrays, strings,
// integers, nil, booleans, floats, maps with text keys). Nothing for an empty or invalid body.
std::optional<nlohmann::json> DecodeReply(std::span<const std::uint8_t> body, std::uint8_t mask);

// The data array [2] of a successful login or registration reply (13 elements).
struct LoginCallBack {
  std::string 用户id;
  std::string 用户令牌;
  std::int64_t 令牌有效期 = 0;  // position 2: when the session ends at the latest (seconds)
  std::int64_t 当前服务器时间 = 0;
  std::string 用户名称;
  std::int32_t 用户性别 = 0;
  std::int64_t 用户出生年月日时间戳 = 0;
  std::string 用户学校;
  std::string 用户班级;
  std::string 用户联系方式;
  std::string 教师名字;
  std::string 教师联系方式;
  std::int32_t 儿童锁 = 0;
};
inline constexpr std::size_t kLoginDataCount = 13;

// The data array [2] of a successful heartbeat reply.
struct PingPongCallBack {
  std::int64_t 当前服务器时间 = 0;
};

// The JSON data array a server sends for a login record (the inverse of ReadLoginCallBack).
nlohmann::json LoginData(const LoginCallBack& r);

// Reads a data array into its record; nothing when an element is missing or of the wrong kind
// ("text" accepts strings and numbers, "as a number" needs a number, "parsed" accepts a number or
// a string of decimal digits).
std::optional<LoginCallBack> ReadLoginCallBack(const nlohmann::json& data);
std::optional<PingPongCallBack> ReadPingPongCallBack(const nlohmann::json& data);

}  // namespace wire
