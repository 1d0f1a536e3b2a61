// How replies reach the callers: transport failures, refusals, broken replies, GET and signed
// download addresses.
#include <gtest/gtest.h>

#include "AccountFixture.h"
#include "account/AccountRequests.h"

namespace accounttest {
namespace {

using namespace Http2;

// Feeds prepared server answers to the account requests and checks what comes out at the other
// end: callback codes, reply values, toasts and log lines. A test sets handler, usually through
// Answer(), sends its requests, and runs Frames() to let the callbacks fire before it compares.
// The callbacks write into locals by reference, so the frames must run while those locals are
// alive. Cases in a table share one fixture, which is why toasts and the log capture are cleared
// for each case. The signing test works on addresses and the clock alone and sends nothing.
class ReplyHandlingTest : public AccountTest {
 protected:
  // The lambda keeps its own copy of the response, so the caller's case may go away and any number
  // of requests get the same answer. Returning true marks the request as answered; a handler that
  // returns false leaves it pending, which the ordering test relies on.
  void Answer(engine::WebResponse response) {
    handler = [response](const engine::WebRequest&, engine::WebResponse& r) {
      r = response;
      return true;
    };
  }
};

TEST_F(ReplyHandlingTest, TransportFailuresGiveANullReply) {
  struct Case {
    const char* name;
    engine::WebResponse response;
    std::vector<std::string> toasts;
    // A text here demands exactly one error line and one match in the log.
    const char* logLine;  // the error line, "" for none
  };
  // A missing connection shows a toast without an error line, while an empty 200 logs an error
  // without a toast. 0xC1 is the one byte MessagePack never assigns; it is XORed with kMask so
  // that unmasking yields 0xC1 again.
  const std::vector<Case> cases = {
      {"404", Status(404), {"请求失败"}, "致命错误 Code:404"},
      {"500", Status(500), {"请求失败"}, "致命错误 Code:500"},
      {"no connection", NoConnection(), {"请求失败"}, ""},
      {"200 without body", Ok({}), {}, "downloadHandler或者data为null"},
      {"not MessagePack", Ok({0xC1 ^ kMask, 0x00}), {"请求失败"}, "not a valid MessagePack"},
      {"truncated",
       Ok([] {
         auto b = Reply(200, "ok");
         // Without its last byte the body starts as a valid value and then runs out of input.
         b.pop_back();
         return b;
       }()),
       {"请求失败"},
       "not a valid MessagePack"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    toasts.clear();
    engine::Log::ClearCapture();
    Answer(c.response);
    int calls = 0;
    // A default json is null, so a callback that never ran would look like a null reply; a string
    // rules that out.
    nlohmann::json got = "unset";
    www->Post(www->settings().ServerUrl("/p"), PingPongRequestScript::Send{"1", "t"},
              [&](const nlohmann::json& reply) {
                ++calls;
                got = reply;
              });
    Frames();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(got.is_null());
    EXPECT_EQ(toasts, c.toasts);
    const auto lines = engine::Log::Captured();
    int errors = 0;
    for (const auto& l : lines) errors += l.level == engine::LogLevel::Error ? 1 : 0;
    if (*c.logLine) {
      EXPECT_EQ(errors, 1);
      EXPECT_EQ(LogCount(c.logLine), 1);
      // The status code must also close the last line, with nothing after it.
      if (std::string_view(c.name) == "404") {
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back().text.ends_with("404"));
      }
    } else {
      EXPECT_EQ(errors, 0);
    }
  }
  // toastTimes is not cleared between cases, so this covers the toasts of the whole table.
  for (auto ms : toastTimes) EXPECT_EQ(ms, 3500);
  // The list of sent requests also grows over all cases: six cases, six requests, so a failed
  // request is not sent again.
  EXPECT_EQ(transport->sent().size(), cases.size());
  for (const auto& s : transport->sent()) EXPECT_EQ(s.url, "https://accounts.test:9494/p");
}

TEST_F(ReplyHandlingTest, ScriptsTranslateRepliesForTheirCallers) {
  // (reply, expected code per script; every script calls back, -1 without a usable reply)
  struct Case {
    const char* name;
    engine::WebResponse response;
    std::optional<int> codeOnly;  // verification code and reset
    std::optional<int> signUp;
    std::optional<int> login;  // login and heartbeat
    std::vector<std::string> toastsPerRequest;
    int invalidLines;  // "无效消息" per request
  };
  // A refusal keeps the server's code and shows the server's own message, whereas a missing reply
  // becomes -1 with the general toast.
  const std::vector<Case> cases = {
      {"success", Ok(Reply(200, "成功", LoginData())), 200, 200, 200, {}, 0},
      {"refused", Ok(Reply(403, "验证码错误")), 403, 403, 403, {"验证码错误"}, 0},
      {"no reply", Status(404), -1, -1, -1, {"请求失败"}, 1},
      {"200 without body", Ok({}), -1, -1, -1, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer(c.response);
    toasts.clear();
    engine::Log::ClearCapture();
    // An empty optional tells a script that never called back from one that reported -1.
    std::vector<std::optional<int>> got(5);
    GetVerificationCodeScript::Request({"139", 1}, [&](int code) { got[0] = code; });
    RetrievePswScript::Request({"139", "1", "pw"}, [&](int code) { got[1] = code; });
    SignUpScript::Request({"139", "1", "pw", "d"},
                          [&](int code, const nlohmann::json&) { got[2] = code; });
    UserPhoneLoginRequestScript::Request({"139", "d", "d"}, [&](int code, const nlohmann::json& r) {
      got[3] = code;
      // Null goes with -1 alone: a 403 still hands its reply to the caller.
      EXPECT_EQ(r.is_null(), code == -1);
    });
    PingPongRequestScript::Request({"1", "t"}, [&](int code, const nlohmann::json& r) {
      got[4] = code;
      EXPECT_EQ(r.is_null(), code == -1);
    });
    Frames();
    EXPECT_EQ(got[0], c.codeOnly);
    EXPECT_EQ(got[1], c.codeOnly);
    EXPECT_EQ(got[2], c.signUp);
    EXPECT_EQ(got[3], c.login);
    // The heartbeat's success data is its own one-element array; the login data serves too.
    EXPECT_EQ(got[4], c.login);
    std::vector<std::string> expectedToasts;
    // Five scripts send one request each, so the refused case expects its message five times.
    for (int i = 0; i < 5; ++i)
      expectedToasts.insert(expectedToasts.end(), c.toastsPerRequest.begin(),
                            c.toastsPerRequest.end());
    EXPECT_EQ(toasts, expectedToasts);
    EXPECT_EQ(LogCount("无效消息"), 5 * c.invalidLines);
  }
}

TEST_F(ReplyHandlingTest, BrokenSuccessRepliesAreFailedRequestsWithTheProblemLogged) {
  nlohmann::json shortData = LoginData();
  // Takes the data from 13 elements to 12, one short of what the reader expects.
  shortData.erase(shortData.size() - 1);
  nlohmann::json wrongType = LoginData();
  wrongType[5] = "男";  // gender must be a number
  nlohmann::json badParsed = LoginData();
  // Still a text, so it passes the type check and must fail when its digits are read. It begins
  // with digits, so a parser that stops at the first letter would wrongly accept it as 12.
  badParsed[3] = "12ab";
  nlohmann::json tokenAsArray = LoginData();
  tokenAsArray[1] = nlohmann::json::array();
  struct Case {
    const char* name;
    std::vector<std::uint8_t> body;
    const char* problem;
  };
  const std::vector<Case> cases = {
      {"12 elements", Reply(200, "", shortData), "data has 12 elements, 13 expected"},
      {"gender as text", Reply(200, "", wrongType),
       "data[5] 用户性别: number expected, got string"},
      {"server time not digits", Reply(200, "", badParsed), "data[3] 当前服务器时间"},
      {"token not text", Reply(200, "", tokenAsArray),
       "data[1] 用户令牌: text expected, got array"},
      {"data missing", MaskedValue({200, "成功"}), "the successful reply has no data"},
      {"data not an array", Reply(200, "", "x"), "data is a string"},
      {"reply not an array", MaskedValue(42), "the reply is a number, not an array"},
      {"one element", MaskedValue({200}), "the reply has 1 elements"},
      {"code as text", MaskedValue({"200", "", LoginData()}), "reply[0] code: integer expected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer(Ok(c.body));
    toasts.clear();
    engine::Log::ClearCapture();
    // 0 is neither a success nor a failure code, so -1 below proves that the callback ran.
    int login = 0, signUp = 0;
    UserPhoneLoginRequestScript::Request({"139", "d", "d"}, [&](int code, const nlohmann::json& r) {
      login = code;
      EXPECT_TRUE(r.is_null());
    });
    SignUpScript::Request({"139", "1", "pw", "d"}, [&](int code, const nlohmann::json& r) {
      signUp = code;
      EXPECT_TRUE(r.is_null());
    });
    Frames();
    EXPECT_EQ(login, -1);
    EXPECT_EQ(signUp, -1) << "a failed request, not a success: no session starts";
    EXPECT_EQ(toasts, (std::vector<std::string>{"请求失败", "请求失败"}));
    // Both scripts read the same broken body, and each logs the problem once.
    EXPECT_EQ(LogCount(c.problem), 2);
    EXPECT_EQ(LogCount("无效消息"), 2);
    EXPECT_EQ(LogCount("tok-5f1e"), 0) << "the token is never logged";
  }
}

TEST_F(ReplyHandlingTest, RepliesArriveInTheOrderTheServerAnswers) {
  // The server answers the later request at once and the earlier one afterwards.
  handler = [](const engine::WebRequest& request, engine::WebResponse& r) {
    // Returning false leaves /a without an answer until transport->Reply supplies one below.
    if (!request.url().ends_with("/b")) return false;
    r = Ok(Reply(200, "B"));
    return true;
  };
  std::vector<std::string> order;
  auto record = [&](const char* name) {
    // The returned lambda outlives the call to record, so it copies the name and refers only to
    // order, which lives in the test.
    return [&order, name](const nlohmann::json& r) {
      order.push_back(std::string(name) + ":" + r[1].get<std::string>());
    };
  };
  www->Post(www->settings().ServerUrl("/a"), PingPongRequestScript::Send{"a", ""}, record("a"));
  www->Post(www->settings().ServerUrl("/b"), PingPongRequestScript::Send{"b", ""}, record("b"));
  // No frame has run yet, so Post itself hands the request to the transport.
  ASSERT_EQ(transport->sent().size(), 2u) << "both sent in the same frame";
  Frames();
  EXPECT_EQ(order, std::vector<std::string>{"b:B"});
  // Only /a is still pending, so this answer goes to it although /b was sent later.
  ASSERT_TRUE(transport->Reply(Ok(Reply(200, "A"))));
  Frames();
  EXPECT_EQ(order, (std::vector<std::string>{"b:B", "a:A"}));
}

// Unlike Post, GetUrl treats a 404 as a finished request and leaves the judgement to the caller.
// Null means that no response came at all, and neither case shows a toast or writes to the log.
TEST_F(ReplyHandlingTest, GetUrlHandsOverTheFinishedRequestOrNull) {
  struct Case {
    engine::WebResponse response;
    bool present;
    long code;
  };
  const std::vector<Case> cases = {
      {[] {
         auto r = Ok({'a', ',', 'b'});
         return r;
       }(),
       true, 200},
      {Status(404), true, 404},
      {NoConnection(), false, 0},
  };
  for (const auto& c : cases) {
    Answer(c.response);
    toasts.clear();
    engine::Log::ClearCapture();
    int calls = 0;
    www->GetUrl("file:///UI/files.txt", [&](const engine::WebRequest* r) {
      ++calls;
      // A failed ASSERT in a lambda leaves the lambda only, so the call is counted before it.
      ASSERT_EQ(r != nullptr, c.present);
      if (r) {
        EXPECT_EQ(r->responseCode(), c.code);
        EXPECT_EQ(r->method(), "GET");
      }
    });
    Frames();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(toasts.empty());
    EXPECT_TRUE(engine::Log::Captured().empty());
  }
}

TEST_F(ReplyHandlingTest, DownloadAddressesAreSignedForThirtyMinutes) {
  // HMAC-SHA1 test vector (RFC 2202, case 2) in standard Base64.
  EXPECT_EQ(WWW::ToBase64hmac("what do ya want for nothing?", "Jefe"),
            "7/zfauXrL6LSdBbV8YTfnCWafHk=");
  // 2023-11-14 22:13:20 UTC = 1700000000. The expiry is Unix time + 1800 whatever the local zone:
  // the gateway compares Unix time.
  const std::string sk = TestSettings().storageSecretKey;
  const std::string ak = TestSettings().storageAccessKey;
  // The same instant is set under three zones; an expiry taken from local time would differ by
  // hours.
  for (int offsetHours : {8, 0, -5}) {
    SCOPED_TRACE(offsetHours);
    engine::Runtime::Get().clock().SetLocalNow(
        std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)),
        std::chrono::hours(offsetHours));
    for (std::string address : {"https://videos.test/a/b.mp4", "https://videos.test/v.mp4?x=1",
                                "https://v.test/视频 1.mp4"}) {
      SCOPED_TRACE(address);
      // 1700000000 + 30 * 60 = 1700001800. The signature covers the address with its expiry as
      // plain text, with the Chinese characters and the space unescaped.
      const std::string u = address + "?e=1700001800";
      EXPECT_EQ(www->Get7NiuUrl(address), u + "&token=" + ak + ":" + WWW::ToBase64hmac(u, sk));
    }
  }
  const std::string sig = WWW::ToBase64hmac("https://videos.test/a/b.mp4?e=1700001800", sk);
  // SHA-1 gives 20 bytes: six groups of three make 24 characters, and the remaining two bytes make
  // three more and one '='.
  EXPECT_EQ(sig.size(), 28u);
  EXPECT_EQ(sig.back(), '=');
}

TEST_F(ReplyHandlingTest, UnconfiguredServerFailsWithoutSending) {
  // The old object goes first and the new one is built after Use, so that no WWW made under the
  // working settings takes part.
  www.reset();
  Http2::AccountSettings s = TestSettings();
  s.serverHost.clear();
  Http2::AccountSettings::Use(s);
  www = std::make_unique<Http2::WWW>();
  // Stays 0 until the callback runs, which shows that even an immediate failure is not reported
  // from inside Request.
  int code = 0;
  UserPhoneLoginRequestScript::Request({"139", "d", "d"},
                                       [&](int c, const nlohmann::json&) { code = c; });
  EXPECT_EQ(code, 0) << "the answer comes on a later frame";
  Frames();
  EXPECT_EQ(code, -1);
  EXPECT_TRUE(transport->sent().empty());
  EXPECT_EQ(LogCount("not configured"), 1);
  EXPECT_EQ(toasts, std::vector<std::string>{"请求失败"});
}

}  // namespace
}  // namespace accounttest
