// Input edges per frame and the clock's frame times and wall clock.
#include <gtest/gtest.h>

#include "engine/Clock.h"
#include "engine/Input.h"
#include "engine/Runtime.h"

using namespace engine;

// Every row is one frame: its events are fed first, then BeginFrame turns them into that frame's
// answers. In row 2 nothing is fed, so held stays true while down drops. In row 5 a press and a
// release arrive together, so down, held and up are all true although the pointer is already up;
// row 6 clears all three. The position keeps the last fed point through frames without events.
TEST(InputTest, PointerEdgesLastOneFrame) {
  struct Frame {
    std::vector<PointerEvent> fed;
    bool down, held, up;
    float x, y;
  };
  // press, hold, release; then a tap fed between two frames (down and up in one frame).
  const Frame frames[] = {
      {{{10, 20, true}}, true, true, false, 10, 20},           {{}, false, true, false, 10, 20},
      {{{30, 40, false}}, false, false, true, 30, 40},         {{}, false, false, false, 30, 40},
      {{{5, 6, true}, {5, 6, false}}, true, true, true, 5, 6}, {{}, false, false, false, 5, 6},
  };
  Input input;
  int i = 0;
  for (const Frame& f : frames) {
    for (const PointerEvent& e : f.fed) input.FeedPointer(e.x, e.y, e.down);
    input.BeginFrame();
    EXPECT_EQ(input.GetPointerDown(), f.down) << "frame " << i;
    EXPECT_EQ(input.GetPointer(), f.held) << "frame " << i;
    EXPECT_EQ(input.GetPointerUp(), f.up) << "frame " << i;
    EXPECT_EQ(input.pointerPosition().x, f.x) << "frame " << i;
    EXPECT_EQ(input.pointerPosition().y, f.y) << "frame " << i;
    EXPECT_EQ(input.PointerEvents().size(), f.fed.size()) << "frame " << i;
    ++i;
  }
}

// Keys are fed by KeyCode but queried by number, 13 for Return and 27 for Escape. A held key stays
// in GetKey across frames with no new event, while GetKeyDown and the typed text last for a single
// BeginFrame.
TEST(InputTest, KeysAndTextBelongToTheFrameTheyArrivedBefore) {
  Input input;
  input.FeedKey(KeyCode::Return, true);
  input.FeedText("你好");
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyDown(13));
  EXPECT_TRUE(input.GetKey(13));
  EXPECT_FALSE(input.GetKeyUp(13));
  EXPECT_EQ(input.inputString(), "你好");
  input.BeginFrame();
  EXPECT_FALSE(input.GetKeyDown(13));
  EXPECT_TRUE(input.GetKey(13));
  EXPECT_EQ(input.inputString(), "");
  input.FeedKey(KeyCode::Return, false);
  input.FeedKey(KeyCode::Escape, true);
  input.FeedKey(KeyCode::Escape, false);
  input.BeginFrame();
  EXPECT_TRUE(input.GetKeyUp(13));
  EXPECT_FALSE(input.GetKey(13));
  EXPECT_TRUE(input.GetKeyDown(27));  // a press and release between frames still shows once
  EXPECT_TRUE(input.GetKeyUp(27));
  input.BeginFrame();
  EXPECT_FALSE(input.GetKeyDown(27));
  EXPECT_FALSE(input.GetKey(27));
}

// Game time sums each frame times its scale: 0.5*1 + 0.5*0 + 0.25*2 + 1*0 = 1.0. Real time sums
// the raw frames: 0.5 + 0.5 + 0.25 + 1 = 2.25. Paused frames still count, hence four, and the two
// deltas describe the last frame alone.
TEST(ClockTest, FrameTimesFollowTheScale) {
  Clock clock;
  clock.Advance(0.5);
  clock.SetTimeScale(0);
  clock.Advance(0.5);
  clock.SetTimeScale(2);
  clock.Advance(0.25);
  clock.SetTimeScale(-1);  // treated as paused
  clock.Advance(1);
  EXPECT_DOUBLE_EQ(clock.time(), 1.0);
  EXPECT_DOUBLE_EQ(clock.realtimeSinceStartup(), 2.25);
  EXPECT_DOUBLE_EQ(clock.deltaTime(), 0);
  EXPECT_DOUBLE_EQ(clock.unscaledDeltaTime(), 1);
  EXPECT_EQ(clock.frameCount(), 4);
  clock.Advance(-3);  // a clock going backwards never makes time run backwards
  EXPECT_DOUBLE_EQ(clock.realtimeSinceStartup(), 2.25);
}

TEST(ClockTest, VirtualWallClockAdvancesWithRealFrameTime) {
  using namespace std::chrono;
  Clock clock;
  CivilTime start{2024, 2, 28, 23, 59, 30, 0};
  clock.SetLocalNow(start, hours(8));
  EXPECT_TRUE(clock.IsWallClockVirtual());
  // 2024-02-28 23:59:30 at +08:00 is 15:59:30 UTC.
  EXPECT_EQ(clock.Now().UnixSeconds(), 1709135970);
  clock.SetTimeScale(0);  // game pause does not stop the wall clock
  // 45 s after 23:59:30 is 00:00:15 of the next day, so this one step crosses minute, hour and day
  // at once.
  clock.Advance(45);
  CivilTime now = clock.Now().Civil();
  EXPECT_EQ(now.year, 2024);
  EXPECT_EQ(now.month, 2);
  EXPECT_EQ(now.day, 29);  // leap day
  EXPECT_EQ(now.hour, 0);
  EXPECT_EQ(now.minute, 0);
  EXPECT_EQ(now.second, 15);
  EXPECT_EQ(now.weekday, 4);  // Thursday
  EXPECT_EQ(clock.Now().utcOffset, hours(8));
}

// The runtime is global, so it is reset first to start the frame count at zero and again
// afterwards to leave nothing for later tests. The count is compared exactly, but the time is a
// floating-point sum of steps and needs a tolerance.
TEST(ClockTest, RuntimeRunCountsWholeFrames) {
  Runtime::Reset();
  Runtime::Get().Run(1.0, 30);
  EXPECT_EQ(Runtime::Get().clock().frameCount(), 30);
  EXPECT_NEAR(Runtime::Get().clock().time(), 1.0, 1e-9);
  Runtime::Reset();
}
