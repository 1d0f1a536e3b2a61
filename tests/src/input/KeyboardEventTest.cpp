#include "input/KeyboardEvent.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace {

using input::GestureState;
using input::KeyboardEvent;
using input::PointerSample;

// Keys as a test sets them for one frame.
class FakeKeys : public input::KeyState {
 public:
  FakeKeys(std::set<int> down, std::set<int> held) : down_(down), held_(held) {}
  bool GetKeyDown(int code) const override { return down_.count(code) != 0; }
  bool GetKey(int code) const override { return held_.count(code) != 0 || GetKeyDown(code); }

 private:
  std::set<int> down_, held_;
};

std::vector<std::string> KeyLines() {
  std::vector<std::string> lines;
  for (const auto& l : engine::Log::Captured()) {
    if (l.text.find("Current Key is") != std::string::npos) lines.push_back(l.text);
  }
  return lines;
}

class KeyboardEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::StartCapture();
    engine::Log::ClearCapture();
  }
  void TearDown() override { engine::Log::StopCapture(); }
  void Frame(std::set<int> down, std::set<int> held = {}) {
    monitor.Update(FakeKeys(down, held), PointerSample{});
  }
  KeyboardEvent monitor;
};

TEST_F(KeyboardEventTest, LogsOnePressAndOneReleasePerFrame) {
  Frame({98, 97});      // two keys at once: only the first in key order
  Frame({}, {97, 98});  // held: nothing
  Frame({13}, {97});    // another press while one is held
  Frame({}, {13});      // a key still held: no release is logged
  Frame({});            // nothing held: one release per frame, oldest first
  Frame({});
  Frame({});
  EXPECT_EQ(KeyLines(), (std::vector<std::string>{
                            "KeyboardEventCurrent Key is : A CODE : 97 Type is :Down",
                            "KeyboardEventCurrent Key is : Return CODE : 13 Type is :Down",
                            "KeyboardEventCurrent Key is : A CODE : 97 Type is :Up",
                            "KeyboardEventCurrent Key is : Return CODE : 13 Type is :Up",
                        }));
  EXPECT_TRUE(monitor.ClickBtnList.empty());
  EXPECT_EQ(engine::Log::Captured().front().level, engine::LogLevel::Error);

  engine::Log::ClearCapture();
  monitor.debugKey = false;
  Frame({27});
  Frame({});
  EXPECT_TRUE(KeyLines().empty());
}

TEST_F(KeyboardEventTest, ForwardsOnlyBackUnlessTheDeviceIsDrivenByARemote) {
  std::vector<int> got;
  Frame({27});  // no focus controller yet: only logged
  monitor.KeyDown = [&](int key) { got.push_back(key); };
  Frame({13, 273, 275});
  Frame({27});
  EXPECT_EQ(got, (std::vector<int>{27}));

  got.clear();
  monitor.isVRorBox = [] { return true; };
  struct Case {
    std::set<int> down;
    std::vector<int> forwarded;
  };
  const Case cases[] = {
      {{275, 273}, {275, 273}},     // right, then up
      {{13, 276, 274}, {13, 274}},  // confirm wins over left; down is independent
      {{276, 273, 274}, {276, 273}}, {{27, 275}, {275, 27}}, {{97}, {}},
  };
  for (const auto& c : cases) {
    got.clear();
    Frame(c.down);
    EXPECT_EQ(got, c.forwarded);
  }
}

TEST_F(KeyboardEventTest, SwipesGoToTheGestureActionsOnlyWhenSet) {
  std::vector<GestureState> four, eight;
  auto swipe = [&] {
    monitor.Update(FakeKeys({}, {}), PointerSample{true, true, 0, 0});
    monitor.Update(FakeKeys({}, {}), PointerSample{false, true, 30, 30});
  };
  swipe();
  EXPECT_TRUE(four.empty() && eight.empty());

  monitor.GestureAction = [&](GestureState s) { eight.push_back(s); };
  swipe();  // eight directions only
  EXPECT_EQ(eight, (std::vector<GestureState>{GestureState::UpRight}));

  monitor.GestureMaxAction = [&](GestureState s) { four.push_back(s); };
  eight.clear();
  swipe();  // the four-direction run comes first, uses the touch and calls both
  EXPECT_EQ(four, (std::vector<GestureState>{GestureState::Null}));
  EXPECT_EQ(eight, (std::vector<GestureState>{GestureState::Null}));
}

}  // namespace
