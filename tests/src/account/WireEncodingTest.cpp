// What the account requests put on the wire: bodies, paths, headers and the formatter table.
#include <gtest/gtest.h>

#include "AccountFixture.h"
#include "account/AccountRequests.h"
#include "account/HttpTools.h"
#include "data/MD5.h"

namespace accounttest {
namespace {

using namespace Http2;

// One request seen from two sides: what its script hands to the transport, and the plain
// serialization which that body is measured against.
struct WireCase {
  const char* name;
  std::function<void()> send;               // sends the record through its script
  std::function<wire::Bytes()> serialized;  // the record's full serialization
  std::string_view path;
  std::size_t fields;
};

// The records are static because the lambdas run after this function has returned. A lambda
// without captures may name a static local, while a reference to an ordinary local would dangle by
// then.
std::vector<WireCase> Cases() {
  static const GetVerificationCodeScript::Send code1{"13800000000", 1};
  static const GetVerificationCodeScript::Send code2Empty{"", 2};
  static const SignUpScript::Send signUp{"13800000000", "123456", "秘密pass1", "dev-abc"};
  static const RetrievePswScript::Send retrieve{"13800000000", "654321", "newpass"};
  // The login record carries the MD5 text of the password, whereas the sign-up and reset records
  // above hold it as typed.
  static const UserPhoneLoginRequestScript::Send login{
      "13800000000", data::MD5::EncryptString("秘密pass1"), "dev-abc"};
  static const PingPongRequestScript::Send ping{"10001", "tok-5f1e"};
  return {
      {"code for registration", [] { GetVerificationCodeScript::Request(code1, {}); },
       [] { return wire::Serialize(code1); }, GetVerificationCodeScript::kPath, 2},
      {"code for reset, empty phone", [] { GetVerificationCodeScript::Request(code2Empty, {}); },
       [] { return wire::Serialize(code2Empty); }, GetVerificationCodeScript::kPath, 2},
      {"sign-up", [] { SignUpScript::Request(signUp, {}); }, [] { return wire::Serialize(signUp); },
       SignUpScript::kPath, 4},
      {"reset", [] { RetrievePswScript::Request(retrieve, {}); },
       [] { return wire::Serialize(retrieve); }, RetrievePswScript::kPath, 3},
      {"login", [] { UserPhoneLoginRequestScript::Request(login, {}); },
       [] { return wire::Serialize(login); }, UserPhoneLoginRequestScript::kPath, 3},
      {"heartbeat", [] { PingPongRequestScript::Request(ping, {}); },
       [] { return wire::Serialize(ping); }, PingPongRequestScript::kPath, 2},
  };
}

class WireEncodingTest : public AccountTest {};

// The expected body is derived from the full serialization: drop its first byte, then XOR each
// remaining byte with the mask. Byte i of the body therefore pairs with byte i + 1 of the
// serialization.
TEST_F(WireEncodingTest, EveryRecordIsSentWithoutItsHeaderAndMasked) {
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    // The transport keeps the requests of earlier rows, so the count before sending is also the
    // index of the request about to be sent.
    const std::size_t before = transport->sent().size();
    c.send();
    // No frame is run before this check, so the request has to reach the transport within the call
    // itself.
    ASSERT_EQ(transport->sent().size(), before + 1);
    const auto& sent = transport->sent().back();
    const wire::Bytes full = c.serialized();
    // A MessagePack array of up to fifteen elements has a one-byte header, 0x90 plus the count:
    // sign-up with its four fields starts with 0x94. This is the byte that the body leaves out.
    ASSERT_EQ(full.front(), 0x90 | c.fields) << "a fixarray header of the field count";

    const wire::Bytes body = SentBody(before);
    ASSERT_EQ(body.size(), full.size() - 1);
    for (std::size_t i = 0; i < body.size(); ++i)
      ASSERT_EQ(body[i], full[i + 1] ^ kMask) << "byte " << i;
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, "https://accounts.test:9494" + std::string(c.path));
    EXPECT_EQ(sent.headers.at("Content-Type"), "application/x-msgpack");
  }
}

// Works backwards from the body: unmask it, put the array header back and parse it with an
// independent MessagePack reader. A swapped field, or a number sent as text, then shows up as a
// JSON difference.
TEST_F(WireEncodingTest, RecordFieldsHaveTheirMessagePackTypesAndOrder) {
  // Decoding what was sent back into JSON shows each field's position and type.
  struct Expect {
    std::function<void()> send;
    nlohmann::json fields;
  };
  const std::string digest = data::MD5::EncryptString("secret-1");
  ASSERT_EQ(digest.size(), 32u);
  const std::vector<Expect> cases = {
      {[] {
         GetVerificationCodeScript::Request({"", 1}, {});
       },
       {"", 1}},
      {[] {
         GetVerificationCodeScript::Request({"139", 2}, {});
       },
       {"139", 2}},
      {[] {
         SignUpScript::Request({"139", "1234", "secret-1", "dev"}, {});
       },
       {"139", "1234", "secret-1", "dev"}},
      {[] {
         RetrievePswScript::Request({"139", "1234", "secret-1"}, {});
       },
       {"139", "1234", "secret-1"}},
      {[&] {
         UserPhoneLoginRequestScript::Request({"139", digest, "dev"}, {});
       },
       {"139", digest, "dev"}},
      {[] {
         PingPongRequestScript::Request({"7", "t"}, {});
       },
       {"7", "t"}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    cases[i].send();
    // Row i is matched to request i, which holds only while each row sends exactly one request and
    // nothing was sent before the loop.
    wire::Bytes body = SentBody(i);
    wire::Mask(body, kMask);
    // The parser expects one complete value. Without the header the fields would be separate
    // values in a row, and the parser would stop after the first and reject the rest. For two
    // fields the byte is 0x92.
    body.insert(body.begin(), static_cast<std::uint8_t>(0x90 | cases[i].fields.size()));
    EXPECT_EQ(nlohmann::json::from_msgpack(body), cases[i].fields);
  }
  // The purpose is the shortest integer form: one positive fixint byte right after the phone.
  wire::Bytes first = SentBody(0);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0] ^ kMask, 0xA0) << "empty string";
  EXPECT_EQ(first[1] ^ kMask, 0x01);
}

// The resolver numbers the five record types 0 to 4, and each type must keep its own place.
TEST_F(WireEncodingTest, FormatterTableFollowsRegistrationOrderAndCachesFormatters) {
  auto& resolver = GeneratedResolver::Instance();
  EXPECT_EQ(resolver.IndexOf(typeid(GetVerificationCodeScript::Send)), 0);
  EXPECT_EQ(resolver.IndexOf(typeid(PingPongRequestScript::Send)), 1);
  EXPECT_EQ(resolver.IndexOf(typeid(RetrievePswScript::Send)), 2);
  EXPECT_EQ(resolver.IndexOf(typeid(SignUpScript::Send)), 3);
  EXPECT_EQ(resolver.IndexOf(typeid(UserPhoneLoginRequestScript::Send)), 4);
  // A type outside the table gives -1 here and a null formatter below rather than an error, yet
  // int and string can still be serialized, as the last two checks show.
  EXPECT_EQ(resolver.IndexOf(typeid(int)), -1);
  EXPECT_EQ(resolver.GetFormatter<std::string>(), nullptr);

  const auto* f = resolver.GetFormatter<SignUpScript::Send>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(resolver.GetFormatter<SignUpScript::Send>(), f) << "made once, then cached";

  // Other types are served by the standard formatters.
  EXPECT_EQ(MessagePackSerializer::Serialize(7), wire::Bytes{0x07});
  EXPECT_EQ(MessagePackSerializer::Serialize(std::string("ab")), (wire::Bytes{0xA2, 'a', 'b'}));
}

// With no formatter for the record the request fails before the transport is touched: the callback
// runs once, within the call, with code -1 and a null reply, and one line is logged.
TEST_F(WireEncodingTest, WithoutRegisteredFormattersARecordIsNotSent) {
  MessagePackSerializer::ResetDefaultOptions();
  int calls = 0;
  UserPhoneLoginRequestScript::Request({"139", "d", "dev"}, [&](int code, const nlohmann::json& r) {
    ++calls;
    EXPECT_EQ(code, -1);
    EXPECT_TRUE(r.is_null());
  });
  // ResetDefaultOptions is static and changes shared options, so the formatters are registered
  // again before the checks rather than after them.
  RegisterFormatters();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(transport->sent().empty());
  EXPECT_EQ(LogCount("no MessagePack formatter"), 1);
}

// A reply need not be an array. 0x2A is a complete MessagePack value, the number 42, and no header
// is added to a reply before decoding.
TEST_F(WireEncodingTest, ASingleMaskedByteReplyDecodesToANumber) {
  handler = [](const engine::WebRequest&, engine::WebResponse& r) {
    r = Ok({static_cast<std::uint8_t>(0x2A ^ kMask)});
    return true;
  };
  // Starts as a string so that a callback that never runs fails the number check.
  nlohmann::json got = "unset";
  www->Post(www->settings().ServerUrl("/x"), GetVerificationCodeScript::Send{"1", 1},
            [&](const nlohmann::json& reply) { got = reply; });
  Frames();
  EXPECT_TRUE(got.is_number_integer());
  EXPECT_EQ(got, 42);
  EXPECT_TRUE(toasts.empty());
}

// Unlike the script requests above, this path leaves the array header in the body, so body and
// serialization have equal length.
TEST_F(WireEncodingTest, HttpToolsMasksTheWholeSerializationAndUnmasksTheReply) {
  const SignUpScript::Send record{"139", "1", "pw", "dev"};
  const wire::Bytes full = wire::Serialize(record);
  struct Case {
    engine::WebResponse response;
    std::optional<wire::Bytes> expected;
    int networkLines;
  };
  wire::Bytes masked = {0x01 ^ kMask, 0x02 ^ kMask, 0xFF ^ kMask};
  // Any response outside the success codes gives no bytes, and 201 counts as success. Only a
  // missing connection writes the network line; 404 and 302 mean a server did answer.
  const std::vector<Case> cases = {
      {[&] {
         auto r = Ok(masked);
         r.responseCode = 201;
         return r;
       }(),
       wire::Bytes{0x01, 0x02, 0xFF}, 0},
      {Status(404), std::nullopt, 0},
      {Status(302), std::nullopt, 0},
      {NoConnection(), std::nullopt, 1},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    // The log is emptied for each row, since the expected line counts are per request and would
    // otherwise add up.
    engine::Log::ClearCapture();
    const engine::WebResponse response = cases[i].response;
    handler = [&](const engine::WebRequest&, engine::WebResponse& r) {
      r = response;
      return true;
    };
    // The outer optional tells whether the task finished, the inner one whether it got bytes. A
    // failed request is thus a finished task holding nullopt, distinct from a task still waiting.
    std::optional<std::optional<wire::Bytes>> result;
    // The lambda is kept in a variable because a coroutine lambda's captures live in the lambda
    // object, not in the coroutine frame. A temporary would be gone by the time the task resumes.
    auto task = [&]() -> engine::Task {
      result = co_await HttpTools::SendPost("https://accounts.test:9494/tools", record);
    };
    engine::Runtime::Get().StartTask(task());
    Frames();
    ASSERT_TRUE(result.has_value()) << "the awaiting task finished";
    EXPECT_EQ(*result, cases[i].expected);
    EXPECT_EQ(LogCount("### Network is disable"), cases[i].networkLines);

    wire::Bytes body = SentBody(i);
    ASSERT_EQ(body.size(), full.size()) << "the header stays in the body";
    // XOR with the same mask undoes itself, so encoding the masked body again must give back the
    // plain serialization.
    EXPECT_EQ(HttpTools::Encode(body), full);
  }
}

}  // namespace
}  // namespace accounttest
