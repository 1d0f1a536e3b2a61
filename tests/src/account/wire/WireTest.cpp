/*
 * Checks the wire functions directly, with no transport or scripts involved. Requests are encoded
 * from records, compared byte by byte with their serialization, decoded again, and then damaged in
 * various ways to see them refused. Replies follow a second path: the masked bytes are decoded to
 * JSON, and the data element is then read into a typed result. Requests travel without their array
 * header, so the decoder has to know the record type, while a reply carries its complete value.
 */
#include "account/wire/Wire.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr std::uint8_t kMask = wire::kDefaultMask;

// Takes the bytes by value, so the caller's copy stays as it was. Masking twice restores the
// input, so this also unmasks an encoded body.
wire::Bytes Masked(wire::Bytes b, std::uint8_t mask = kMask) {
  wire::Mask(b, mask);
  return b;
}

TEST(WireRequest, BodyIsSerializationWithoutHeaderMasked) {
  struct Case {
    const char* name;
    wire::Bytes full;
    wire::Bytes body;
    std::size_t fields;
  };
  // The strings of 32 and 64 characters are too long for MessagePack's one-byte string header,
  // which ends at 31, so login and heartbeat also cover a longer header inside the body.
  const Case cases[] = {
      {"code", wire::Serialize(wire::GetVerificationCodeSend{"13800000000", 1}),
       wire::EncodeRequest(wire::GetVerificationCodeSend{"13800000000", 1}, kMask), 2},
      {"code-empty-phone", wire::Serialize(wire::GetVerificationCodeSend{"", 2}),
       wire::EncodeRequest(wire::GetVerificationCodeSend{"", 2}, kMask), 2},
      {"signup", wire::Serialize(wire::SignUpSend{"13800000000", "123456", "secret", "dev"}),
       wire::EncodeRequest(wire::SignUpSend{"13800000000", "123456", "secret", "dev"}, kMask), 4},
      {"reset", wire::Serialize(wire::RetrievePswSend{"13800000000", "123456", "secret"}),
       wire::EncodeRequest(wire::RetrievePswSend{"13800000000", "123456", "secret"}, kMask), 3},
      {"login", wire::Serialize(wire::UserPhoneLoginSend{"13800000000", std::string(32, 'a'), "d"}),
       wire::EncodeRequest(wire::UserPhoneLoginSend{"13800000000", std::string(32, 'a'), "d"},
                           kMask),
       3},
      {"heartbeat", wire::Serialize(wire::PingPongSend{"7", std::string(64, 'f')}),
       wire::EncodeRequest(wire::PingPongSend{"7", std::string(64, 'f')}, kMask), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.full[0], 0x90 | c.fields);
    // Stops the test on a wrong length, so that the loop below cannot read past a short body.
    ASSERT_EQ(c.body.size(), c.full.size() - 1);
    for (std::size_t i = 0; i + 1 < c.full.size(); ++i) {
      ASSERT_EQ(c.body[i], c.full[i + 1] ^ kMask) << "byte " << i;
    }
  }
  // The purpose is a positive fixint and an empty phone is an empty string, not nil.
  auto code = wire::Serialize(wire::GetVerificationCodeSend{"", 2});
  // 0x92 is an array of two, 0xa0 a string of length zero and 0x02 the number 2 itself.
  EXPECT_EQ(code, (wire::Bytes{0x92, 0xa0, 0x02}));
}

TEST(WireRequest, DecodeRoundTripsEveryRecord) {
  // Differs from the default mask, so a codec that ignored its mask argument on one side would
  // fail here.
  const std::uint8_t mask = 0x33;
  auto login = wire::DecodeUserPhoneLogin(
      wire::EncodeRequest(wire::UserPhoneLoginSend{"13812345678", "abc", "设备"}, mask), mask);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->手机号, "13812345678");
  EXPECT_EQ(login->密码, "abc");
  EXPECT_EQ(login->设备id, "设备");

  // A negative value must keep its sign through the integer encoding.
  auto code = wire::DecodeGetVerificationCode(
      wire::EncodeRequest(wire::GetVerificationCodeSend{"1", -5}, mask), mask);
  ASSERT_TRUE(code);
  EXPECT_EQ(code->验证码类型, -5);

  // 300 bytes exceed what a one-byte length can hold (255), so the password needs a two-byte
  // length.
  auto signup = wire::DecodeSignUp(
      wire::EncodeRequest(wire::SignUpSend{"a", "b", std::string(300, 'c'), "d"}, mask), mask);
  ASSERT_TRUE(signup);
  EXPECT_EQ(signup->密码.size(), 300u);
  auto reset = wire::DecodeRetrievePsw(
      wire::EncodeRequest(wire::RetrievePswSend{"a", "b", "c"}, mask), mask);
  ASSERT_TRUE(reset);
  EXPECT_EQ(reset->密码, "c");
  auto ping = wire::DecodePingPong(wire::EncodeRequest(wire::PingPongSend{"1", "t"}, mask), mask);
  ASSERT_TRUE(ping);
  EXPECT_EQ(ping->用户令牌, "t");
}

// Every damaged body is read as a heartbeat, which wants exactly two text fields and no bytes left
// over.
TEST(WireRequest, DecodeRefusesBodiesThatAreNotTheRecord) {
  // Unmasked, this is A2 '1' '2' A5 't' 'o' 'k' 'e' 'n'. Dropping the last byte leaves a header
  // that promises five bytes with four behind it; the trailing case instead adds a complete extra
  // value after two good fields.
  auto good = wire::EncodeRequest(wire::PingPongSend{"12", "token"}, kMask);
  auto truncated = good;
  truncated.pop_back();
  auto trailing = good;
  trailing.push_back(0x01 ^ kMask);
  // Three strings where the heartbeat has two: decoding with the header of two leaves a field over.
  auto threeFields = wire::EncodeRequest(wire::RetrievePswSend{"12", "token", "x"}, kMask);
  // One field only: a login body read as a heartbeat.
  wire::Bytes oneField = Masked({0xa1, '1'});
  // An integer where the heartbeat wants text.
  wire::Bytes wrongType = Masked({0x07, 0xa1, 't'});
  // A nested array and a map in the fields.
  wire::Bytes nested = Masked({0x91, 0x01, 0xa1, 't'});
  // 0x80 is a complete, empty map, so the body still holds two values and only the type of the
  // first is wrong.
  wire::Bytes map = Masked({0x80, 0xa1, 't'});
  // A string header that claims 4 GiB.
  wire::Bytes hugeClaim = Masked({0xdb, 0xff, 0xff, 0xff, 0xff, 0xa1, 't'});
  // The right record sent without the mask.
  wire::Bytes unmasked = Masked(good);
  // The right record sent with its header still on.
  auto withHeader = Masked(wire::Serialize(wire::PingPongSend{"12", "token"}));

  const std::pair<const char*, wire::Bytes> cases[] = {
      {"empty", {}},       {"truncated", truncated}, {"trailing", trailing}, {"three", threeFields},
      {"one", oneField},   {"type", wrongType},      {"nested", nested},     {"map", map},
      {"huge", hugeClaim}, {"unmasked", unmasked},   {"header", withHeader},
  };
  for (const auto& [name, body] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(wire::DecodePingPong(body, kMask));
  }
  // Nil text fields are read as empty text; an out-of-range purpose is refused.
  auto nil = wire::DecodePingPong(Masked({0xc0, 0xc0}), kMask);
  ASSERT_TRUE(nil);
  EXPECT_EQ(nil->用户id, "");
  // 0xce starts an unsigned 32-bit number, here 0x80000000 = 2147483648, one more than a signed
  // 32-bit integer can hold. It must be refused, not wrapped to a negative purpose.
  EXPECT_FALSE(
      wire::DecodeGetVerificationCode(Masked({0xa1, '1', 0xce, 0x80, 0x00, 0x00, 0x00}), kMask));
  // A digit sent as text is not converted for the purpose, unlike some fields of the login reply
  // below.
  EXPECT_FALSE(wire::DecodeGetVerificationCode(Masked({0xa1, '1', 0xa1, '1'}), kMask));
}

TEST(WireReply, DecodesMaskedValues) {
  auto single = wire::DecodeReply(Masked({0x05}), kMask);
  ASSERT_TRUE(single);
  EXPECT_EQ(*single, 5);
  EXPECT_FALSE(wire::DecodeReply({}, kMask));
  // 0x93 announces three elements but only one follows.
  EXPECT_FALSE(wire::DecodeReply(Masked({0x93, 0x01}), kMask));

  // The reply is an array of code, message and data. The data is itself an array, with the server
  // time as its first element in the heartbeat's case.
  auto body = wire::EncodeReply(200, "成功", nlohmann::json::array({1700000000}), kMask);
  auto reply = wire::DecodeReply(body, kMask);
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[0], 200);
  EXPECT_EQ((*reply)[1], "成功");
  auto ping = wire::ReadPingPongCallBack((*reply)[2]);
  ASSERT_TRUE(ping);
  EXPECT_EQ(ping->当前服务器时间, 1700000000);
}

// Starts from login data that reads back correctly, then changes one element at a time. The data
// is positional: the id is at 0, the time at 3, the gender at 5 and the child lock at 12, which is
// the last.
TEST(WireReply, LoginDataReadingRules) {
  wire::LoginCallBack r;
  r.用户id = "42";
  r.用户令牌 = std::string(64, 'e');
  r.当前服务器时间 = 1700000000;
  r.用户性别 = 1;
  r.儿童锁 = 1;
  auto back = wire::ReadLoginCallBack(wire::LoginData(r));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->用户id, "42");
  EXPECT_EQ(back->用户令牌, r.用户令牌);
  EXPECT_EQ(back->当前服务器时间, 1700000000);
  EXPECT_EQ(back->儿童锁, 1);

  using json = nlohmann::json;
  struct Case {
    const char* name;
    std::function<void(json&)> change;
    bool ok;
  };
  // Conversion differs by field: the id may be a number, and the time and child lock may be digits
  // in text, but the gender must be a real number. Removing element 12 leaves twelve of the
  // thirteen, and the whole reply is refused.
  const Case cases[] = {
      {"id as number is text", [](json& d) { d[0] = 42; }, true},
      {"time as digits is parsed", [](json& d) { d[3] = "1700000001"; }, true},
      {"time as words", [](json& d) { d[3] = "soon"; }, false},
      {"gender must be a number", [](json& d) { d[5] = "1"; }, false},
      {"child lock as digits", [](json& d) { d[12] = "0"; }, true},
      {"id null", [](json& d) { d[0] = nullptr; }, false},
      {"twelve elements", [](json& d) { d.erase(12); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row edits freshly built data, so one change cannot carry over into the next row.
    json d = wire::LoginData(r);
    c.change(d);
    EXPECT_EQ(wire::ReadLoginCallBack(d).has_value(), c.ok);
  }
  // With no element to take the time from, the result is empty rather than a time of zero.
  EXPECT_FALSE(wire::ReadPingPongCallBack(json::array()));
}

}  // namespace
