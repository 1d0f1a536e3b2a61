// The session heartbeat against a scripted server, in simulated time.
#include <gtest/gtest.h>

#include "AccountFixture.h"
#include "account/AccountRequests.h"
#include "account/SessionHeartbeat.h"

namespace accounttest {
namespace {

using namespace Http2;

// Runs a SessionHeartbeat against the scripted account server of AccountTest. The callback handed
// to the heartbeat just counts in loginOpened, so a logout shows up as a number and no login
// screen is needed. Simulated time passes when a test calls Seconds.
class HeartbeatTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    loginOpened = 0;
    // Made after the base SetUp, which resets the runtime and installs the transport that the
    // beats go through.
    heartbeat = std::make_unique<SessionHeartbeat>([this] { ++loginOpened; });
    // CallBackInfo is static and outlives a test, so it is cleared here; a server time left by an
    // earlier test could otherwise be taken for a new one.
    UserPhoneLoginRequestScript::CallBackInfo = {};
  }
  void TearDown() override {
    // The heartbeat goes first, while the runtime and www of the base fixture still exist.
    heartbeat.reset();
    AccountTest::TearDown();
  }

  void Start() {
    auto info = wire::ReadLoginCallBack(LoginData("10001", "tok-5f1e"));
    ASSERT_TRUE(info);
    heartbeat->StartPingPong(*info);
  }
  // Counts every request sent, which equals the beats because these tests send nothing else.
  std::size_t Beats() const { return transport->sent().size(); }
  void Seconds(double s) { engine::Runtime::Get().Run(s, 30); }

  std::unique_ptr<SessionHeartbeat> heartbeat;
  int loginOpened = 0;
};

// What the server does with each beat, in order.
enum class Answer { None, Ok, Refuse };

TEST_F(HeartbeatTest, UnansweredBeatsAreCountedAndTheFifthEndsTheSession) {
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    int dot;  // after the last answer
    bool loggedOut;
  };
  using A = Answer;
  // The dot column is the count of misses in a row. In "not in a row" four misses give 4, the
  // answer sets 0 and four more give 4 again, so eight misses do not log out. A logout leaves 0.
  const std::vector<Case> cases = {
      {"four unanswered", {A::None, A::None, A::None, A::None}, 4, false},
      {"one answer resets", {A::None, A::None, A::None, A::None, A::Ok}, 0, false},
      {"fifth in a row", {A::None, A::None, A::None, A::None, A::None}, 0, true},
      {"not in a row",
       {A::None, A::None, A::None, A::None, A::Ok, A::None, A::None, A::None, A::None},
       4,
       false},
      {"refusal at once", {A::Refuse}, 0, true},
      {"refusal after misses", {A::None, A::None, A::Refuse}, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // gtest has already run SetUp once, so each case tears that down and starts again with a new
    // runtime, heartbeat and counters. SetUp clears handler, so it must be assigned after this.
    TearDown();
    SetUp();
    std::size_t beat = 0;
    handler = [&](const engine::WebRequest& request, engine::WebResponse& r) {
      EXPECT_TRUE(request.url().ends_with("/zelk/v1/heartBeat"));
      // Beats beyond the script are answered Ok but still counted, so a beat too many shows in the
      // comparisons below.
      const Answer a = beat < c.answers.size() ? c.answers[beat] : Answer::Ok;
      ++beat;
      if (a == Answer::None)
        r = NoConnection();
      else if (a == Answer::Ok)
        r = Ok(Reply(200, "", nlohmann::json::array({std::to_string(1'700'000'030 + beat)})));
      else
        r = Ok(Reply(401, "登录已在别处失效"));
      return true;
    };
    Start();
    EXPECT_TRUE(heartbeat->Running());
    // Beats go out at 0, 30, 60, ... s; each answer arrives a frame later.
    Seconds(30.0 * static_cast<double>(c.answers.size() - 1) + 1);
    // Five answers run for 30 * 4 + 1 = 121 s: beats at 0, 30, 60, 90 and 120 s, plus a second for
    // the last answer.
    EXPECT_EQ(beat, c.answers.size());
    EXPECT_EQ(heartbeat->dot, c.dot);
    EXPECT_EQ(loginOpened, c.loggedOut ? 1 : 0);
    EXPECT_EQ(heartbeat->Running(), !c.loggedOut);
    if (c.loggedOut) {
      ASSERT_GE(toasts.size(), 2u);
      EXPECT_EQ(toasts.back(), "登录已失效，请重新登录");
      const std::string before = toasts[toasts.size() - 2];
      EXPECT_EQ(before, c.answers.back() == Answer::Refuse ? "登录已在别处失效" : "请求失败")
          << "the server's message comes first";
      // 90 s would hold three more beats if the timer were still running.
      Seconds(90);
      EXPECT_EQ(beat, c.answers.size()) << "no beats after a logout";
    } else {
      // While the session lasts, each miss shows one failure toast and an answered beat shows
      // none.
      EXPECT_EQ(std::count(toasts.begin(), toasts.end(), "请求失败"),
                std::count(c.answers.begin(), c.answers.end(), Answer::None));
    }
  }
}

TEST_F(HeartbeatTest, BeatsAreSentEveryThirtySecondsAnsweredOrNot) {
  Start();  // the handler holds every beat unanswered
  // The steps add up: 0.1, 29.1, 30.1, 59.6, 60.6 and 120.6 s, just before or after the beats at
  // 30 and 60 s, and after those at 90 and 120 s.
  const std::vector<std::pair<double, std::size_t>> timeline = {{0.1, 1},  {29.0, 1}, {1.0, 2},
                                                                {29.5, 2}, {1.0, 3},  {60.0, 5}};
  for (const auto& [seconds, beats] : timeline) {
    Seconds(seconds);
    EXPECT_EQ(Beats(), beats) << "after +" << seconds << " s";
  }
  EXPECT_EQ(heartbeat->dot, 0) << "beats still in flight are not misses";
  for (std::size_t i = 0; i < Beats(); ++i) {
    wire::Bytes body = SentBody(i);
    wire::Mask(body, kMask);
    // The body is sent without its array header, so 0x92, MessagePack for an array of two, is put
    // back before parsing.
    body.insert(body.begin(), 0x92);
    EXPECT_EQ(nlohmann::json::from_msgpack(body), nlohmann::json({"10001", "tok-5f1e"}));
  }
  // Late answers are each handled on their own.
  ASSERT_TRUE(transport->Reply(Ok(Reply(200, "", nlohmann::json::array({1'700'000'123})))));
  ASSERT_TRUE(transport->Reply(NoConnection()));
  Seconds(0.2);
  // The success leaves 0 and the failure after it makes 1; the three beats still held add nothing.
  EXPECT_EQ(heartbeat->dot, 1);
  EXPECT_EQ(UserPhoneLoginRequestScript::CallBackInfo.当前服务器时间, 1'700'000'123);
}

TEST_F(HeartbeatTest, RepliesToAnEndedSessionChangeNothing) {
  Start();
  Seconds(0.1);
  ASSERT_EQ(Beats(), 1u);
  // The beat is still in flight here, so the refusal below reaches a session that has already
  // ended. In a running session it would open the login screen.
  heartbeat->StopPingPong();  // the login screen is shown again
  EXPECT_FALSE(heartbeat->Running());
  ASSERT_TRUE(transport->Reply(Ok(Reply(401, "令牌无效"))));
  Seconds(0.2);
  EXPECT_EQ(loginOpened, 0);
  EXPECT_EQ(heartbeat->dot, 0);
  // A new session's beats are counted again.
  Start();
  Seconds(0.1);
  ASSERT_TRUE(transport->Reply(NoConnection()));
  Seconds(0.2);
  EXPECT_EQ(heartbeat->dot, 1);
}

}  // namespace
}  // namespace accounttest
