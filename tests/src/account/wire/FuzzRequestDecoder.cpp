// libFuzzer target for the request decoder: any bytes, on any of the five paths, either decode
// into the path's record or are refused; a decoded record survives a round trip unchanged.
#include <cstdint>
#include <cstdlib>

#include "account/wire/Wire.h"

namespace {

template <typename Record, typename Decode, typename Same>
void Check(std::span<const std::uint8_t> body, std::uint8_t mask, Decode decode, Same same) {
  auto record = decode(body, mask);
  if (!record) return;
  auto again = decode(wire::EncodeRequest(*record, mask), mask);
  if (!again || !same(*record, *again)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t path = data[0] % 6;
  const std::uint8_t mask = data[1];
  std::span<const std::uint8_t> body(data + 2, size - 2);
  switch (path) {
    case 0:
      Check<wire::GetVerificationCodeSend>(
          body, mask, wire::DecodeGetVerificationCode, [](const auto& a, const auto& b) {
            return a.手机号 == b.手机号 && a.验证码类型 == b.验证码类型;
          });
      break;
    case 1:
      Check<wire::SignUpSend>(body, mask, wire::DecodeSignUp, [](const auto& a, const auto& b) {
        return a.手机号 == b.手机号 && a.验证码 == b.验证码 && a.密码 == b.密码 &&
               a.设备id == b.设备id;
      });
      break;
    case 2:
      Check<wire::RetrievePswSend>(
          body, mask, wire::DecodeRetrievePsw, [](const auto& a, const auto& b) {
            return a.手机号 == b.手机号 && a.验证码 == b.验证码 && a.密码 == b.密码;
          });
      break;
    case 3:
      Check<wire::UserPhoneLoginSend>(
          body, mask, wire::DecodeUserPhoneLogin, [](const auto& a, const auto& b) {
            return a.手机号 == b.手机号 && a.密码 == b.密码 && a.设备id == b.设备id;
          });
      break;
    case 4:
      Check<wire::PingPongSend>(body, mask, wire::DecodePingPong, [](const auto& a, const auto& b) {
        return a.用户id == b.用户id && a.用户令牌 == b.用户令牌;
      });
      break;
    default: {
      // The reply decoder sees the server's bytes, but a client must survive any of them too.
      auto reply = wire::DecodeReply(body, mask);
      if (reply && reply->is_array() && reply->size() == 3) {
        (void)wire::ReadLoginCallBack((*reply)[2]);
        (void)wire::ReadPingPongCallBack((*reply)[2]);
      }
    }
  }
  return 0;
}
