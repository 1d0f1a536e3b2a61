/*
 * Drives the bridge between the application and its host activity in both directions, with a
 * scripted host in place of the real one. PhoneEventScript turns an operation into JSON and, when
 * an answer is expected, puts a callback into the static EventActionList; EventDelegate takes an
 * answer, finds the callbacks waiting for its code and runs them. Answers reach it through the
 * host's frames, through the runtime's step or by a direct call. The list, the log capture, the
 * runtime and the current host are shared by the whole process, so the fixture resets them around
 * each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScriptedHost.h"
#include "bridge/EventCode.h"
#include "bridge/EventDelegate.h"
#include "bridge/EventObject.h"
#include "bridge/PhoneEventScript.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "ui/ToastSink.h"

namespace {

using bridge::EventCode;
using bridge::EventDelegate;
using bridge::PhoneEventScript;
using nlohmann::ordered_json;
using testing_support::ScriptedHost;

// Counts lines, not occurrences: a line that holds the fragment twice adds 1.
int LogCount(const std::string& fragment) {
  int n = 0;
  for (const auto& line : engine::Log::Captured()) {
    if (line.text.find(fragment) != std::string::npos) ++n;
  }
  return n;
}

// Looks at the captured lines since the last ClearCapture, so a test that clears first asks only
// about its own step.
bool AnyError() {
  for (const auto& line : engine::Log::Captured()) {
    if (line.level == engine::LogLevel::Error) return true;
  }
  return false;
}

// Gives each test a fresh host, receiver and script on top of cleared global state. Tests that
// skip the host call the receiver directly.
class BridgeTest : public ::testing::Test {
 protected:
  // The order matters: the host is installed before the script is built, because the script's
  // constructor already reports an error when there is none. Capture starts first so that messages
  // from construction are recorded too.
  void SetUp() override {
    engine::Log::StartCapture();
    engine::Log::ClearCapture();
    EventDelegate::EventActionList.clear();
    engine::Runtime::Reset();
    host = std::make_shared<ScriptedHost>();
    engine::HostActivity::Use(host);
    receiver = std::make_unique<EventDelegate>();
    script = std::make_unique<PhoneEventScript>();
    ui::ToastSink::Install([this](const std::string& msg, std::int32_t ms) {
      toasts.push_back({msg, ms});
    });
  }
  // The toast sink captures this fixture, so it is removed before anything is destroyed. The
  // script and the receiver go before the host they work with, and the list is emptied so that no
  // callback holding references to a finished test's locals remains.
  void TearDown() override {
    ui::ToastSink::Install(nullptr);
    script.reset();
    receiver.reset();
    engine::HostActivity::Use(nullptr);
    EventDelegate::EventActionList.clear();
    engine::Runtime::Reset();
    engine::Log::StopCapture();
  }
  // Number of callbacks still registered for a code. An answer to that code brings it to 0, unless
  // a callback registers again while running.
  int Waiting(int code) const {
    int n = 0;
    for (const auto& a : EventDelegate::EventActionList) n += a.code == code;
    return n;
  }

  std::shared_ptr<ScriptedHost> host;
  std::unique_ptr<EventDelegate> receiver;
  std::unique_ptr<PhoneEventScript> script;
  std::vector<std::pair<std::string, int>> toasts;
};

// Compares the sent text character by character, so the order of the keys is part of the check as
// well as their values. Operations without an answer must leave the list empty, or their entries
// would pile up forever.
TEST_F(BridgeTest, EveryOperationSendsItsRequestAndOnlyAnsweredOnesWait) {
  const auto ignore = [](const ordered_json&) {};
  struct Case {
    std::function<void()> send;
    std::string json;
    int waitsFor;  // 0: nothing waits
  };
  const std::vector<Case> cases = {
      {[&] { script->Init(ignore); }, R"({"EventCode":100})", 100},
      {[&] { script->LocalVideoList(ignore); }, R"({"EventCode":101})", 101},
      {[&] { script->GetScreenSize(ignore); }, R"({"EventCode":102})", 102},
      {[&] { script->OpenFolder("/"); }, R"({"EventCode":104,"path":"/"})", 0},
      {[&] { script->OpenSetting(); }, R"({"EventCode":105})", 0},
      {[&] { script->OpenApp("com.tencent.mm"); },
       R"({"EventCode":106,"appName":"com.tencent.mm"})", 0},
      {[&] { script->Copy("微信号 \"x\""); }, R"({"EventCode":108,"str":"微信号 \"x\""})", 0},
      {[&] { script->ShareUrl(); },
       R"({"ShareCode":2,"EventCode":103,"type":0,"sendScene":0,"ImgUrl":"icon.png",)"
       R"("url":"http://127.0.0.1:9480/download/vxm.html","title":"Ovisel护眼",)"
       R"("description":"缓解眼疲劳，近视防控计划专家！","width":256,"height":256})",
       103},
      {[&] {
         bridge::WxShareImg img;
         img.sendScene = bridge::WXScene::WXSceneTimeline;
         img.ImgUrl = "a.png";
         img.width = 10;
         img.height = 20;
         script->WxShareImg(img, ignore);
       },
       R"({"ShareCode":0,"EventCode":103,"type":0,"sendScene":1,"ImgUrl":"a.png","width":10,)"
       R"("height":20})",
       103},
      {[&] {
         bridge::WxShareText text;
         text.sendScene = bridge::WXScene::WXSceneFavorite;
         text.title = "护眼";
         script->WxShareText(text, ignore);
       },
       R"({"ShareCode":1,"EventCode":103,"type":1,"sendScene":2,"title":"护眼"})", 103},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // Emptied for each case, so the sizes below count only what this one operation sent and
    // registered.
    EventDelegate::EventActionList.clear();
    host->raw.clear();
    c.send();
    // Exactly one request per operation; asserted because raw[0] is read next.
    ASSERT_EQ(host->raw.size(), 1u);
    EXPECT_EQ(host->raw[0], c.json);
    ASSERT_EQ(EventDelegate::EventActionList.size(), c.waitsFor ? 1u : 0u);
    if (c.waitsFor) {
      EXPECT_EQ(EventDelegate::EventActionList[0].code, c.waitsFor);
    }
  }
}

TEST_F(BridgeTest, TheSiteAddressIsASettingJoinedToTheDownloadPath) {
  // The address is static and outlives the test, so it is put back at the end. The one used here
  // ends in a slash and the joined result has just one, so the download path is appended without
  // its own.
  const std::string saved = PhoneEventScript::siteAddress;
  PhoneEventScript::siteAddress = "https://example.org/";
  EXPECT_EQ(PhoneEventScript::FixedShare().url, "https://example.org/download/vxm.html");
  PhoneEventScript::siteAddress = saved;
}

// Follows two answers through the host's frames. With laterFrames 0 the first is due on frame 1;
// with 2 the counter goes 2, 1, 0 and the second is delivered on frame 3, so frame 2 brings
// nothing. The request for 101 has no rule and keeps waiting.
TEST_F(BridgeTest, AnswersArriveOnALaterFrameLateOrNever) {
  host->AnswerWith(100, ordered_json{{"EventCode", 100}, {"channel", "3000"}});
  host->AnswerWith(102, ordered_json{{"EventCode", 102}, {"ydpi", 401}}, /*laterFrames=*/2);
  std::vector<std::string> got;
  script->Init([&](const ordered_json& a) { got.push_back(a.dump()); });
  script->GetScreenSize([&](const ordered_json& a) { got.push_back(a.dump()); });
  script->LocalVideoList([&](const ordered_json&) { got.push_back("101"); });  // never answered
  EXPECT_TRUE(got.empty());  // nothing is answered while sending
  host->Frame();
  EXPECT_EQ(got, (std::vector<std::string>{R"({"EventCode":100,"channel":"3000"})"}));
  host->Frame();
  EXPECT_EQ(got.size(), 1u);
  host->Frame();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1], R"({"EventCode":102,"ydpi":401})");
  // Further frames must not repeat an answer that was already delivered.
  for (int i = 0; i < 5; ++i) host->Frame();
  EXPECT_EQ(got.size(), 2u);
  EXPECT_EQ(Waiting(101), 1);  // an answer that never comes leaves its wait
  EXPECT_EQ(EventDelegate::EventActionList.size(), 1u);
  EXPECT_TRUE(engine::Log::Contains("# onEventDelegate:{\"EventCode\":100,\"channel\":\"3000\"}"));
  EXPECT_TRUE(engine::Log::Contains("# Event ID:102"));
}

// Here the engine's own step fetches the answer instead of the host's Frame(). Posting only queues
// it; the callback runs inside Step, which also empties the queue.
TEST_F(BridgeTest, TheFrameLoopDeliversTheHostsAnswersOnTheNextFrame) {
  int calls = 0;
  script->Init([&](const ordered_json&) { ++calls; });
  host->PostAnswer(R"({"EventCode":100,"channel":3000})");
  EXPECT_EQ(calls, 0);
  engine::Runtime::Get().Step(1.0 / 30);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(host->PendingAnswers(), 0u);
}

TEST_F(BridgeTest, OneAnswerRunsEveryCallbackWaitingForItsCodeOnce) {
  script->ShareUrl();
  script->ShareUrl();
  int channelCalls = 0;
  script->Init([&](const ordered_json&) { ++channelCalls; });
  // Drops the lines logged while sending, so that the counts below see only the answers.
  engine::Log::ClearCapture();

  // Both shares wait for 103 and each logs the answer it gets, which together with the receipt
  // makes three lines.
  receiver->onEventDelegate(R"({"EventCode":103,"errCode":0})");
  EXPECT_EQ(LogCount(R"({"EventCode":103,"errCode":0})"), 3);  // the receipt and two callbacks
  EXPECT_EQ(Waiting(103), 0);
  EXPECT_EQ(Waiting(100), 1);  // other codes stay
  EXPECT_EQ(channelCalls, 0);

  receiver->onEventDelegate(R"({"EventCode":103})");  // nobody waits any more: only logged
  // One line for each of the two answers: an answer that nobody waits for is still received and
  // logged, and is not an error.
  EXPECT_EQ(LogCount("# Event ID:103"), 2);
  EXPECT_FALSE(AnyError());
}

// The first callback registers another one for the same code while the answer is being handed out.
// The new one must not see that answer, otherwise a callback that always registers again would
// never let the delivery end; it runs on the second answer only.
TEST_F(BridgeTest, CallbacksRunInRegistrationOrderAndNewWaitsAwaitTheNextAnswer) {
  std::vector<std::string> calls;
  script->Init([&](const ordered_json&) {
    calls.push_back("first");
    script->Init([&](const ordered_json&) { calls.push_back("again"); });
  });
  script->Init([&](const ordered_json&) { calls.push_back("second"); });
  receiver->onEventDelegate(R"({"EventCode":100,"channel":3000})");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(Waiting(100), 1);
  receiver->onEventDelegate(R"({"EventCode":100,"channel":3000})");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "again"}));
  EXPECT_EQ(Waiting(100), 0);
}

TEST_F(BridgeTest, ErrorAnswersShowTheirToastAndKeyAnswersAreIgnored) {
  // The code is given as text here and is still understood. The message goes to the toast sink
  // with a duration of 3500 ms.
  receiver->onEventDelegate(R"({"EventCode":"106","ErrorMsg":"未安装微信"})");
  EXPECT_EQ(toasts, (std::vector<std::pair<std::string, int>>{{"未安装微信", 3500}}));

  script->Init([](const ordered_json&) {});
  // A key answer neither shows a toast nor uses up the wait for another code.
  receiver->onEventDelegate(R"({"EventCode":107,"keyCode":4})");
  EXPECT_EQ(toasts.size(), 1u);
  EXPECT_EQ(Waiting(100), 1);
  EXPECT_FALSE(AnyError());
}

TEST_F(BridgeTest, MalformedAnswersCallNothing) {
  int calls = 0;
  // Puts a callback on each code that a malformed answer might be mistaken for. For example,
  // 4294967399 is 2^32 + 103 and would become 103 if it were cut to 32 bits, and "106x" would
  // become 106 if parsing stopped at the first bad character.
  for (int code : {100, 103, 106, 107}) {
    EventDelegate::SetReturnAction(code, [&](const ordered_json&) { ++calls; });
  }
  const std::vector<std::string> bad = {
      "",
      "not json",
      R"([100])",
      R"({"channel":3000})",
      R"({"EventCode":"abc"})",
      R"({"EventCode":"10 3"})",
      R"({"EventCode":""})",
      R"({"EventCode":103.5})",
      R"({"EventCode":null})",
      R"({"EventCode":true})",
      R"({"EventCode":4294967399})",
      R"({"EventCode":"106x","ErrorMsg":"x"})",
  };
  for (const auto& answer : bad) {
    SCOPED_TRACE(answer);
    engine::Log::ClearCapture();
    receiver->onEventDelegate(answer);
    EXPECT_TRUE(engine::Log::Contains("# onEventDelegate:" + answer));
    EXPECT_TRUE(AnyError());
    // The raw text is logged before parsing, but the event line appears only once a code has been
    // read, so its absence shows that the answer was dropped early.
    EXPECT_FALSE(engine::Log::Contains("# Event ID:"));
  }
  EXPECT_EQ(calls, 0);
  // Each of the four waits is still there: a bad answer uses up none of them.
  EXPECT_EQ(EventDelegate::EventActionList.size(), 4u);
  EXPECT_TRUE(toasts.empty());

  // Decimal text with spaces or a sign is still a code.
  receiver->onEventDelegate(R"({"EventCode":" +103 "})");
  EXPECT_EQ(calls, 1);
}

// A whole number is accepted as text or as a number. A missing, non-numeric or fractional channel
// gives an empty optional and a log line, and that line must not appear when the channel was read.
TEST_F(BridgeTest, TheChannelIsReadAsDecimalTextOrReported) {
  struct Case {
    const char* answer;
    std::optional<std::int32_t> channel;
  };
  const Case cases[] = {
      {R"({"EventCode":100,"channel":"3000"})", 3000},
      {R"({"EventCode":100,"channel":1999})", 1999},
      {R"({"EventCode":100})", std::nullopt},
      {R"({"EventCode":100,"channel":"渠道"})", std::nullopt},
      {R"({"EventCode":100,"channel":30.5})", std::nullopt},
  };
  for (const auto& c : cases) {
    engine::Log::ClearCapture();
    EXPECT_EQ(PhoneEventScript::ReadChannel(ordered_json::parse(c.answer)), c.channel) << c.answer;
    EXPECT_EQ(engine::Log::Contains("without a decimal \"channel\""), !c.channel) << c.answer;
  }
}

TEST_F(BridgeTest, WithoutAHostTheFailureIsLoggedOnceAndSendsFail) {
  engine::HostActivity::Use(nullptr);
  engine::Log::ClearCapture();
  // Building a second script makes it the current instance, even though it finds no host.
  PhoneEventScript alone;
  EXPECT_EQ(PhoneEventScript::inst, &alone);
  EXPECT_EQ(LogCount("初始化错误:"), 1);
  EXPECT_FALSE(alone.Call(R"({"EventCode":105})"));
  // The send fails, yet the wait is registered all the same, and the missing host is not reported
  // again for each call.
  alone.Init([](const ordered_json&) {});
  alone.Copy("x");
  EXPECT_EQ(LogCount("初始化错误:"), 1);
  EXPECT_EQ(Waiting(100), 1);
}

// Each Set overload must keep its JSON type: 9000000000 does not fit in 32 bits and has to pass
// through as 64-bit. 0.5 and 0.25 are exact in binary, so the text comparison does not depend on
// rounding.
TEST(EventObjectTest, KeysAreTypedAndAReplacedKeyIsReported) {
  engine::Log::StartCapture();
  engine::Log::ClearCapture();
  bridge::EventObject request(EventCode::EVENT_COPY);
  EXPECT_TRUE(request.ContainsKey("EventCode"));
  EXPECT_FALSE(request.ContainsKey("str"));
  request.Set("str", "a");
  request.Set("n", std::int32_t{-7});
  request.Set("big", std::int64_t{9'000'000'000});
  request.Set("f", 0.5f);
  request.Set("d", 0.25);
  EXPECT_FALSE(engine::Log::Contains("已存在"));
  // Setting a key again logs the replacement but keeps the key's place, so "str" is still second
  // in the output.
  request.Set("str", "b");
  EXPECT_TRUE(engine::Log::Contains("keystr已存在,执行替换"));
  EXPECT_EQ(request.ToJson(),
            R"({"EventCode":108,"str":"b","n":-7,"big":9000000000,"f":0.5,"d":0.25})");
  engine::Log::StopCapture();
}

}  // namespace
