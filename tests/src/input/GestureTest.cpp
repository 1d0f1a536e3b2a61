/*
 * Feeds a GestureRecognizer one PointerSample per frame and checks which direction it reports
 * through its handlers, its return value, its stored state and the log. Each touch begins with a
 * pressed sample that fixes the start point; later held samples are measured from that point, with
 * positive y counting as up. The recognizer keeps state between calls, so the order of samples
 * matters, and a touch that has reported once stays silent until the next press.
 */
#include "input/GestureRecognizer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Log.h"

namespace {

using input::GestureRecognizer;
using input::GestureState;
using input::PointerSample;

// Presses at (100, 100), then drags to each point in turn (one frame each), holding on.
std::vector<GestureState> Drag(GestureRecognizer& r, bool allD, std::vector<PointerSample> moves) {
  // The handler left in GH refers to this local vector. Calling Drag again on the same recognizer
  // is covered, because Clear runs before the first new sample.
  std::vector<GestureState> seen;
  r.GH.Clear();
  r.GH.Add([&](GestureState s) { seen.push_back(s); });
  r.GestureOnClick(allD, PointerSample{true, true, 100, 100});
  for (auto m : moves) {
    // Table rows give only offsets, so an empty sample {} becomes "still held at the press point"
    // instead of a release.
    m.held = true;
    m.x += 100;
    m.y += 100;
    r.GestureOnClick(allD, m);
  }
  return seen;
}

TEST(GestureTest, OneDirectionPerTouchOnceItHasTravelledFarEnough) {
  using S = GestureState;
  struct Case {
    const char* name;
    bool allD;
    std::vector<PointerSample> moves;  // offsets from the press
    std::vector<GestureState> expected;
  };
  // Travel counts from the press, not from frame to frame: in the first row the pointer moves
  // about 21 px between (0, 15) and (15, 0) but never gets beyond 15 px from the start. The two
  // angle rows bracket the diagonal limit: 13/30 is about 23.4 degrees and stays Right, 15/30 is
  // about 26.6 degrees and becomes UpRight.
  const std::vector<Case> cases = {
      {"15 px held long is nothing",
       true,
       {{false, true, 0, 15}, {false, true, 15, 0}, {}, {}},
       {}},
      {"exactly 20 px is not enough", false, {{false, true, 0, 20}}, {}},
      {"30 px up once, more of the same drag adds nothing",
       false,
       {{false, true, 0, 10}, {false, true, 0, 30}, {false, true, 0, 60}, {false, true, 0, -60}},
       {S::Up}},
      {"down", false, {{false, true, 0, -30}}, {S::Down}},
      {"left", false, {{false, true, -25, 3}}, {S::Left}},
      {"diagonal up-right", true, {{false, true, 30, 30}}, {S::UpRight}},
      {"diagonal down-right", true, {{false, true, 30, -30}}, {S::DownRight}},
      {"diagonal up-left", true, {{false, true, -30, 30}}, {S::UpLeft}},
      {"diagonal down-left", true, {{false, true, -30, -30}}, {S::DownLeft}},
      {"shallow is not a diagonal", true, {{false, true, 30, 5}}, {S::Right}},
      {"steep is not a diagonal", true, {{false, true, 5, 30}}, {S::Up}},
      {"at 24 degrees still horizontal", true, {{false, true, 30, 13}}, {S::Right}},
      {"at 26 degrees a diagonal", true, {{false, true, 30, 15}}, {S::UpRight}},
      {"an exact diagonal without allD is Null and uses the touch",
       false,
       {{false, true, 30, 30}, {false, true, 0, 60}},
       {S::Null}},
      {"a diagonal drag without allD follows its larger component",
       false,
       {{false, true, 30, 20}},
       {S::Right}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GestureRecognizer r;
    EXPECT_EQ(Drag(r, c.allD, c.moves), c.expected);
  }
}

// The releasing sample itself is not judged: it lies 50 px from the press, yet reports nothing.
// The second touch moves from x 500 to 470 and gives Left; measured from the first touch's origin
// it would point up and right instead.
TEST(GestureTest, ReleasingDisarmsAndTheNextTouchStartsFresh) {
  GestureRecognizer r;
  std::vector<GestureState> seen;
  r.GH.Add([&](GestureState s) { seen.push_back(s); });
  r.GestureOnClick(false, {true, true, 0, 0});
  r.GestureOnClick(false, {false, false, 0, 50});  // released before any frame saw it move
  EXPECT_TRUE(seen.empty());
  r.GestureOnClick(false, {true, true, 500, 500});  // new touch, measured from its own start
  r.GestureOnClick(false, {false, true, 470, 500});
  r.GestureOnClick(false, {false, false, 470, 500});
  r.GestureOnClick(false, {true, true, 0, 0});
  r.GestureOnClick(false, {false, true, 0, -21});
  EXPECT_EQ(seen, (std::vector<GestureState>{GestureState::Left, GestureState::Down}));
  // The state of the last call stays readable until the next call, even though the handlers have
  // already run.
  EXPECT_EQ(r._GestureStateBe, GestureState::Down);
  r.GestureOnClick(false, {false, true, 0, -40});
  EXPECT_EQ(r._GestureStateBe, GestureState::Null);  // reset at the start of every call
}

TEST(GestureTest, HandlersRunInOrderCanBeRemovedAndTheStateIsLogged) {
  // Captured lines are cleared first, so the "Up" found below must come from this recognizer.
  engine::Log::StartCapture();
  engine::Log::ClearCapture();
  GestureRecognizer r;
  std::vector<int> calls;
  r.GH.Add([&](GestureState) { calls.push_back(1); });
  auto second = r.GH.Add([&](GestureState) { calls.push_back(2); });
  r.GH.Add([&](GestureState) { calls.push_back(3); });
  r.GH.Remove(second);
  r.GestureOnClick(true, {true, true, 0, 0});
  auto state = r.GestureOnClick(true, {false, true, 0, 30});
  EXPECT_EQ(state, GestureState::Up);
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  EXPECT_TRUE(engine::Log::Contains("Up"));

  GestureRecognizer quiet;  // no handlers: still recognized and logged
  quiet.GestureOnClick(false, {true, true, 0, 0});
  EXPECT_EQ(quiet.GestureOnClick(false, {false, true, -30, 0}), GestureState::Left);
  engine::Log::StopCapture();
}

}  // namespace
