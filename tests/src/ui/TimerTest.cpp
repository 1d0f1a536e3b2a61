/*
 * Drives interval timers frame by frame and checks when their listeners fire. Register creates and
 * starts a timer, the one shared Manager adds scaled frame time to the running ones, and a timer
 * leaves the manager when it pauses, stops or uses up its repeat count. The last test lets
 * engine::Runtime step the frames, while the others call Manager().Update directly. The manager
 * and the time scale are shared state, so the fixture resets both before each test.
 */
#include "ui/Tools/Timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Runtime.h"

namespace {

using ui::Tools::Timer;

class TimerTest : public ::testing::Test {
 protected:
  // Clearing alone is not enough: the time-scale test leaves the factor at 0.5, which would halve
  // the frame time of later tests.
  void SetUp() override {
    Timer::Manager().Clear();
    Timer::SetTimeScale(1);
  }
  // Listeners capture locals of the test body by reference, so no timer may stay registered once
  // the body has returned.
  void TearDown() override { Timer::Manager().Clear(); }
  static void Frame(float seconds) { Timer::Manager().Update(seconds); }
};

struct FiringCase {
  const char* name;
  float interval;
  int repeatCount;
  std::vector<float> frames;
  std::vector<int> firedAfterEachFrame;
};

TEST_F(TimerTest, FiresOnlyOnceStrictlyMoreThanTheIntervalHasPassed) {
  // With a 1 s interval a 2.5 s frame fires for 1 s and 2 s; the next frame brings the third and
  // last firing. 1.75 + 1.75 is exactly 3.5 in float, so the second case really tests equality,
  // and 0.001 s more fires it.
  const std::vector<FiringCase> cases = {
      {"long frames fire repeatedly, never past the count", 1.0f, 3, {2.5f, 2.5f, 2.5f}, {2, 3, 3}},
      {"exactly the interval does not fire", 3.5f, 1, {1.75f, 1.75f, 0.001f}, {0, 0, 1}},
      {"zero interval becomes 0.01 s", 0.0f, 1, {0.01f, 0.001f, 1.0f}, {0, 1, 1}},
      {"negative interval becomes 0.01 s", -4.0f, 2, {0.015f, 0.01f}, {1, 2}},
      {"a one-shot timer fires once however long it runs", 0.5f, 1, {3.0f, 3.0f}, {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Timer::Manager().Clear();
    int fired = 0;
    auto timer = Timer::Register(c.interval, c.repeatCount, [&] { ++fired; });
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      Frame(c.frames[i]);
      EXPECT_EQ(fired, c.firedAfterEachFrame[i]) << "after frame " << i;
      EXPECT_EQ(timer->UseCount(), fired);
    }
    const bool finished = fired == c.repeatCount;
    EXPECT_EQ(timer->IsRunning(), !finished);
    EXPECT_EQ(Timer::Manager().RunningCount(), finished ? 0u : 1u);
  }
}

TEST_F(TimerTest, PauseKeepsRunTimeAndStopForgetsIt) {
  int fired = 0;
  auto timer = Timer::Register(2.0f, [&] { ++fired; });
  Frame(1.5f);
  timer->Pause();
  EXPECT_EQ(Timer::Manager().RunningCount(), 0u);
  Frame(5.0f);  // paused: not counted
  EXPECT_FLOAT_EQ(timer->RunTime(), 1.5f);
  EXPECT_EQ(fired, 0);

  timer->Start();
  Frame(0.4f);  // 1.9 s in all
  EXPECT_EQ(fired, 0);
  Frame(0.2f);  // 2.1 s
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(timer->IsRunning());

  timer->Start();  // finished: starting again without Stop does not fire again
  Frame(5.0f);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(timer->IsRunning());

  timer->Stop();
  EXPECT_EQ(timer->UseCount(), 0);
  EXPECT_FLOAT_EQ(timer->RunTime(), 0.0f);
  timer->Start();
  Frame(2.5f);
  EXPECT_EQ(fired, 2);
}

TEST_F(TimerTest, EveryRunningTimerAdvancesOncePerFrameWhileOthersFinishOrStart) {
  std::vector<char> order;
  std::shared_ptr<Timer> late;
  auto first = Timer::Register(0.5f, [&] {
    order.push_back('a');
    // started from a listener: counts from the next frame on
    late = Timer::Register(0.5f, [&] { order.push_back('c'); });
  });
  auto second = Timer::Register(0.5f, 2, [&] { order.push_back('b'); });
  Frame(0.6f);  // the first finishes and leaves the list; the second still advances
  EXPECT_EQ(order, (std::vector<char>{'a', 'b'}));
  EXPECT_FALSE(first->IsRunning());
  // The second timer now has 1.2 s, past its second 0.5 s; the late one has 0.6 s, from this frame
  // only, and fires after it because it joined later.
  Frame(0.6f);
  EXPECT_EQ(order, (std::vector<char>{'a', 'b', 'b', 'c'}));
  EXPECT_EQ(Timer::Manager().RunningCount(), 0u);
}

TEST_F(TimerTest, TimeScaleMultipliesTheFrameTime) {
  int fired = 0;
  Timer::Register(3.5f, [&] { ++fired; });  // nobody keeps it: the manager does until it fires
  Timer::SetTimeScale(0.5f);
  Frame(6.0f);  // 3.0 s counted
  EXPECT_EQ(fired, 0);
  // 1.1 s at half speed adds 0.55 s: 3.55 s in all, past 3.5.
  Frame(1.1f);
  EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, ListenersRunInOrderAndCanBeRemoved) {
  std::vector<int> calls;
  auto timer = std::make_shared<Timer>(1.0f, 3);
  timer->AddListener([&] { calls.push_back(1); });
  auto id = timer->AddListener([&] { calls.push_back(2); });
  timer->AddListener([&] { calls.push_back(3); });
  Frame(2.0f);  // not started yet
  EXPECT_TRUE(calls.empty());
  timer->Start();
  Frame(1.5f);
  timer->RemoveListener(id);
  // 2.5 s in all, past the second interval; the two listeners that remain keep their order.
  Frame(1.0f);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 1, 3}));
}

TEST_F(TimerTest, AListenerMayStopItsOwnTimer) {
  int fired = 0;
  // Declared before Register because the listener reaches the timer through this variable; it is
  // filled by the time a frame fires.
  std::shared_ptr<Timer> timer;
  timer = Timer::Register(1.0f, 5, [&] {
    ++fired;
    timer->Stop();
  });
  Frame(3.5f);  // Stop resets the counted time, so no second firing in this frame
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(timer->IsRunning());
  EXPECT_EQ(timer->UseCount(), 0);
}

TEST_F(TimerTest, TheFrameLoopDrivesTimersOnUnscaledTime) {
  engine::Runtime::Reset();
  Timer::Manager().Clear();
  int fired = 0;
  auto timer = Timer::Register(1.0f, 3, [&] { ++fired; });
  engine::Runtime::Get().clock().SetTimeScale(0);  // game time paused: timers keep running
  engine::Runtime::Get().Step(2.5);
  EXPECT_EQ(fired, 2);
  engine::Runtime::Get().Step(2.5);
  EXPECT_EQ(fired, 3);

  engine::Runtime::Reset();  // a fresh runtime gets a new driver on the next use
  auto again = Timer::Register(0.5f, [&] { ++fired; });
  engine::Runtime::Get().Step(0.6);
  EXPECT_EQ(fired, 4);
  engine::Runtime::Reset();
}

}  // namespace
