/*
 * Checks the rules of the training games without booting the application or opening a screen. Each
 * test drives a run object directly: it hooks callbacks, starts the run, feeds answers, clicks or
 * clock steps, and reads the public state back. Time is therefore counted in calls, not in
 * seconds. Scores link the tests, since a run's net answers go through ScoreOf and that result
 * picks a badge or grade. Tests whose runs draw random values seed the shared generator first to
 * stay repeatable, so a change in the order of draws changes the sequences they see.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/Random.h"
#include "training/EMovement.h"
#include "training/PostponeRun.h"
#include "training/Scoring.h"
#include "training/ShuttleRun.h"
#include "training/TrainingRun.h"

namespace training {
namespace {

TEST(GameRulesTest, ScoresBadgesAndGrades) {
  // The pairs fit 3.3 x answers + 1 with the fraction cut off toward zero: 3 answers give 10.9, so
  // 10, and -5 give -15.5, so -15. Rounding down instead would break the negative rows.
  struct Case {
    std::int32_t answers, score;
  } scores[] = {{0, 1}, {3, 10}, {10, 34}, {27, 90}, {68, 225}, {-1, -2}, {-5, -15}, {-10, -32}};
  for (const Case& c : scores) {
    EXPECT_EQ(ScoreOf(c.answers), c.score) << c.answers;
  }

  struct Badge {
    std::int32_t score;
    std::string_view badge;
  } badges[] = {{-3, "game_test_lv1"}, {9, "game_test_lv1"},  {10, "game_test_lv2"},
                {29, "game_test_lv2"}, {30, "game_test_lv3"}, {69, "game_test_lv3"},
                {70, "game_test_lv4"}, {89, "game_test_lv4"}, {90, "game_test_lv5"},
                {225, "game_test_lv5"}};
  for (const Badge& b : badges) {
    EXPECT_EQ(TrainingBadge(b.score), b.badge) << b.score;
  }

  struct GradeCase {
    std::int32_t score;
    std::string_view letter, range;
  } grades[] = {{-40, "C", "4.0-4.2"}, {1, "C", "4.0-4.2"},    {19, "C", "4.0-4.2"},
                {20, "B-", "4.1-4.3"}, {39, "B-", "4.1-4.3"},  {40, "B", "4.2-4.5"},
                {59, "B", "4.2-4.5"},  {60, "B+", "4.4-4.7"},  {79, "B+", "4.4-4.7"},
                {80, "A-", "4.6-4.9"}, {99, "A-", "4.6-4.9"},  {100, "A", "4.8-5.1"},
                {119, "A", "4.8-5.1"}, {120, "A+", "5.0-5.3"}, {500, "A+", "5.0-5.3"}};
  for (const GradeCase& g : grades) {
    const Grade grade = PostponeGrade(g.score);
    EXPECT_EQ(grade.letter, g.letter) << g.score;
    EXPECT_EQ(grade.range, g.range) << g.score;
  }
}

// Plays a Training run: `right` says whether answer i is right.
struct TrainingPlay {
  TrainingRun run;
  int shown = 0, stages = 0;
  bool over = false;
  // The callbacks are set before Start so that nothing it reports is missed. They capture this, so
  // a copied TrainingPlay would go on counting into the original.
  TrainingPlay() {
    run.onShow = [this] { ++shown; };
    run.onStage = [this] { ++stages; };
    run.onOver = [this] { over = true; };
    run.Start();
  }
  // Angles are quarter turns 0 to 3. Adding one modulo 4 gives a valid direction that differs from
  // the right one, for example 3 becomes 0.
  void Answer(bool right) { run.CheckVisionTest(right ? run.testAngle : (run.testAngle + 1) % 4); }
};

TEST(GameRulesTest, TrainingSizesFollowTheAnswers) {
  engine::Random::Seed(7);
  struct Case {
    std::string answers;  // r right, w wrong
    std::int32_t vision;
  } cases[] = {
      {"", 0},
      {"rrr", 3},
      {"rrrrrrrrrrrrr", 13},    // thirteen right reach the smallest E
      {"rrrrrrrrrrrrrrr", 13},  // and stay there
      {"rrrw", 3},              // the first wrong keeps the size
      {"rrrww", 2},             // the second in a row enlarges once
      {"rrrwww", 1},            // a third once more
      {"rrrwrwrw", 5},          // wrong answers separated by right ones never enlarge
      {"wwww", 0},              // the largest stays the largest
  };
  // Each case gets a fresh run, so the count of wrong answers in a row starts at zero. Traced for
  // "rrrwrwrw": three right reach 3, each single wrong keeps the size, and the two later right
  // answers lead to 4 and 5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    TrainingPlay play;
    EXPECT_NE(play.run.testAngle, 0) << "the first E never points right";
    int previous = play.run.testAngle;
    for (char a : c.answers) {
      play.Answer(a == 'r');
      EXPECT_NE(play.run.testAngle, previous) << "two E's in a row point the same way";
      previous = play.run.testAngle;
    }
    EXPECT_EQ(play.run.testVision, c.vision);
    // Here fraction counts right answers alone; a wrong one takes nothing off. "rrrwww" ends at
    // size 1 but still with fraction 3.
    EXPECT_EQ(play.run.fraction, std::count(c.answers.begin(), c.answers.end(), 'r'));
  }
}

TEST(GameRulesTest, TrainingStagesEndByAnswersOrTime) {
  engine::Random::Seed(3);
  // Every answer right: stages of 16, 21 and 31 answers, each starting with the largest E.
  TrainingPlay perfect;
  for (int i = 0; i < 16; ++i) perfect.Answer(true);
  // Stages count from 0, so the sixteenth answer moves the run to stage 1 and puts the size back
  // to 0, the largest.
  EXPECT_EQ(perfect.run.stage, 1);
  EXPECT_EQ(perfect.run.testVision, 0);
  EXPECT_EQ(perfect.run.level, 0);
  for (int i = 0; i < 21; ++i) perfect.Answer(true);
  EXPECT_EQ(perfect.run.stage, 2);
  // Stopping one answer short of 31 pins the exact end: 16 + 21 + 30 = 67 answers leave the run
  // open, and the 68th closes it.
  for (int i = 0; i < 30; ++i) perfect.Answer(true);
  EXPECT_FALSE(perfect.over);
  perfect.Answer(true);
  EXPECT_TRUE(perfect.over);
  EXPECT_EQ(perfect.run.fraction, 68);
  EXPECT_EQ(ScoreOf(perfect.run.fraction), 225);
  perfect.Answer(true);  // nothing counts once over
  EXPECT_EQ(perfect.run.fraction, 68);

  // No answer at all: each stage lasts 61 clock steps; the run 183 and scores 1.
  TrainingPlay idle;
  int steps = 0;
  std::vector<std::int32_t> shownTimes;
  // The limit of 1000 keeps a clock that fails to end the run from hanging the test.
  while (!idle.over && steps < 1000) {
    // steps is tested before it is incremented, so times are collected from the first 61 calls
    // alone. The front and back of the list thus belong to the first stage and not to a later one.
    if (idle.run.TimeLess() && steps < 61) shownTimes.push_back(idle.run.time);
    ++steps;
    if (steps == 61) {
      EXPECT_EQ(idle.run.stage, 1);
    }
  }
  EXPECT_EQ(steps, 183);
  EXPECT_EQ(shownTimes.front(), 59);
  EXPECT_EQ(shownTimes.back(), 0);
  EXPECT_EQ(ScoreOf(idle.run.fraction), 1);
}

TEST(GameRulesTest, GlidingEStaysInItsBoxAndBouncesOnceAnEdge) {
  engine::Random::Seed(11);
  struct Case {
    Rect frame;
    float side;
    float frames;
  } cases[] = {
      {{100, 200, 1200, 600}, 80, 200}, {{100, 200, 1200, 600}, 80, 500},
      {{0, 0, 300, 300}, 299, 200},  // almost no room
      {{0, 0, 300, 300}, 400, 200},  // wider and taller than its frame: held at the middle
      {{0, 0, 300, 900}, 400, 200},  // wider only: it glides up and down
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.side << " in " << c.frame.width << "x" << c.frame.height);
    EMovement m(c.frames);
    // The bounds limit the position of the E, not its outline, so they depend on its side as well
    // as on the frame. An E larger than its frame must still give left <= right and top <= bottom.
    m.bounds = MoveBounds(c.frame, c.side);
    ASSERT_LE(m.bounds.left, m.bounds.right);
    ASSERT_LE(m.bounds.top, m.bounds.bottom);
    Vec2 p = m.ImgMoveAction({0, 0}, true);
    // Speed is tied to the diagonal of the bounds: a step covers diag / frames whatever its
    // direction. With 200 frames, a diagonal of 1000 would mean 5 units a step.
    const float diag = std::hypot(m.bounds.right - m.bounds.left, m.bounds.bottom - m.bounds.top);
    EXPECT_TRUE(std::isfinite(m.moveXY.x) && std::isfinite(m.moveXY.y));
    // When the E is too large both ways the bounds shrink to a point. There is then no speed or
    // bounce to expect, and only the finite checks and the limits apply.
    if (diag > 0) {
      EXPECT_NEAR(std::hypot(m.moveXY.x, m.moveXY.y), diag / c.frames, 1e-3);
    }
    Rebound last = Rebound::None;
    int bounces = 0;
    // A step may carry the E past an edge before it turns back, so one step length is allowed,
    // plus a little for float rounding.
    const float slack = diag / c.frames + 1e-3f;
    for (int frame = 0; frame < 3000; ++frame) {
      p = m.Step(p);
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
      EXPECT_GE(p.x, m.bounds.left - slack);
      EXPECT_LE(p.x, m.bounds.right + slack);
      EXPECT_GE(p.y, m.bounds.top - slack);
      EXPECT_LE(p.y, m.bounds.bottom + slack);
      // Changes of rebound are counted, not frames, so an edge that stays recorded over several
      // frames adds one. 3000 frames cover 15 diagonals at 200 frames each and 6 at 500, enough
      // for more than three changes.
      if (m.rebound != last) {
        ++bounces;
        last = m.rebound;
      }
    }
    if (diag > 0) {
      EXPECT_GT(bounces, 3);
    }
  }
}

TEST(GameRulesTest, GlidingEAtItsTargetDoesNotDivideByZero) {
  // A one-point box: every target is the E's own place.
  EMovement m(200);
  // An E of side 100 in a frame of 100 that starts at 50 can stand only at the middle: 50 + 100 /
  // 2 = 100 on both axes.
  m.bounds = MoveBounds({50, 50, 100, 100}, 100);
  EXPECT_EQ(m.bounds.left, 100);
  EXPECT_EQ(m.bounds.top, 100);
  const Vec2 p = m.ImgMoveAction({100, 100}, false);
  EXPECT_EQ(p, (Vec2{100, 100}));
  // The distance to the target is zero here, so scaling a direction by it would give values that
  // are not finite. The expected step is zero, and Step then leaves the position alone.
  EXPECT_EQ(m.moveXY, (Vec2{}));
  EXPECT_EQ(m.Step(p), p);
}

TEST(GameRulesTest, ShuttleGridsFontsAndGrades) {
  struct Case {
    // The grid side fits level + 3, held at 9 from level 6 on. The font fits 600 / n in whole
    // numbers: 600 / 7 = 85.7 gives 85.
    std::int32_t level, n, font;
  } cases[] = {{0, 3, 200}, {1, 4, 150}, {2, 5, 120}, {3, 6, 100}, {4, 7, 85},
               {5, 8, 75},  {6, 9, 66},  {22, 9, 66}, {40, 9, 66}};
  for (const Case& c : cases) {
    EXPECT_EQ(ShuttleRun::GridSize(c.level), c.n) << c.level;
    EXPECT_EQ(ShuttleRun::FontSize(c.n), c.font) << c.n;
  }
  // Pages run backwards: page 0 belongs to the highest levels, from 4 up, and page 3 to levels 0
  // and 1.
  const std::pair<std::int32_t, std::int32_t> pages[] = {{0, 3}, {1, 3}, {2, 2},
                                                         {3, 1}, {4, 0}, {23, 0}};
  for (auto [level, page] : pages) {
    EXPECT_EQ(ShuttleRun::GradePage(level), page) << level;
  }
  EXPECT_EQ(ShuttleRun::CellShade(0, 0), 0);
  EXPECT_EQ(ShuttleRun::CellShade(0, 1), 1);
  EXPECT_EQ(ShuttleRun::CellShade(3, 2), 1);
}

TEST(GameRulesTest, ShuttleClicksInOrder) {
  engine::Random::Seed(5);
  ShuttleRun run;
  run.NewGrid();
  ASSERT_EQ(run.numbers.size(), 9u);
  std::vector<std::int32_t> sorted = run.numbers;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 9; ++i) EXPECT_EQ(sorted[i], i + 1);
  // A wrong click changes nothing in the order: after five clicks on 5 the run still waits for 1.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(run.OnClick(5), ShuttleRun::Click::Wrong);
  EXPECT_EQ(run.nowIndex, 1);
  for (int k = 1; k < 9; ++k) EXPECT_EQ(run.OnClick(k), ShuttleRun::Click::Right);
  // The click that completes a grid also builds the next one, so level, nowIndex and the 4 x 4 =
  // 16 numbers have already changed when it returns.
  EXPECT_EQ(run.OnClick(9), ShuttleRun::Click::GridDone);
  EXPECT_EQ(run.level, 1);
  EXPECT_EQ(run.nowIndex, 1);
  EXPECT_EQ(run.numbers.size(), 16u);
  // All 23 grids: the game ends at once with level 23.
  ShuttleRun::Click last = ShuttleRun::Click::Wrong;
  while (!run.over) {
    // The cell count is taken before the clicks, because the last of them can enlarge n() for the
    // next grid.
    const std::int32_t cells = run.n() * run.n();
    for (std::int32_t k = 1; k <= cells; ++k) last = run.OnClick(k);
  }
  EXPECT_EQ(last, ShuttleRun::Click::Finished);
  EXPECT_EQ(run.level, 23);
  EXPECT_EQ(ShuttleRun::GradePage(run.level), 0);
}

TEST(GameRulesTest, ShuttleClockEndsAfter179Steps) {
  ShuttleRun run;
  // Counting starts at 1 so that the Tick that returns true is included: 179 calls return false
  // and the 180th ends the clock.
  int steps = 1;
  while (!run.Tick()) ++steps;
  EXPECT_EQ(steps, 180);  // the first step at the start, then one a second: over 179 s later
  EXPECT_EQ(run.time, 0);
}

TEST(GameRulesTest, PostponeVariants) {
  engine::Random::Seed(9);
  // Variant 0: every answer moves the size one step, within 0..13.
  PostponeRun still(0);
  int answers = 0;
  bool lastRight = false;
  still.onAnswer = [&](bool right) {
    ++answers;
    lastRight = right;
  };
  still.Start();
  EXPECT_NE(still.testAngle, 0);
  for (int i = 0; i < 15; ++i) still.CheckVisionTest(still.testAngle);
  EXPECT_EQ(still.shownSize, 13);
  // No E has the angle -1, so this answer is wrong whatever is shown. A single wrong answer
  // enlarges at once here, while TrainingRun waits for the second in a row.
  still.CheckVisionTest(-1);
  EXPECT_FALSE(lastRight);
  EXPECT_EQ(still.shownSize, 12);
  for (int i = 0; i < 20; ++i) still.CheckVisionTest(-1);
  EXPECT_EQ(still.shownSize, 0);
  EXPECT_EQ(answers, 36);
  // Result is right minus wrong: 15 right against 1 + 20 = 21 wrong gives -6, which ScoreOf turns
  // into -18.
  EXPECT_EQ(still.Result(), 15 - 21);
  EXPECT_EQ(ScoreOf(still.Result()), -18);
  EXPECT_EQ(PostponeGrade(ScoreOf(still.Result())).letter, "C");
  // Restarting clears the counts; the first E differs from the last one before.
  const std::int32_t before = still.testAngle;
  still.Start();
  EXPECT_NE(still.testAngle, before);
  EXPECT_EQ(still.Result(), 0);

  // Variant 1: sizes are random whatever the answers; variant 2 always the largest.
  PostponeRun jumping(1);
  jumping.Start();
  std::set<std::int32_t> sizes;
  for (int i = 0; i < 60; ++i) {
    jumping.CheckVisionTest(jumping.testAngle);
    sizes.insert(jumping.shownSize);
  }
  EXPECT_GT(sizes.size(), 5u);
  PostponeRun pulsing(2);
  pulsing.Start();
  for (int i = 0; i < 5; ++i) {
    pulsing.CheckVisionTest(pulsing.testAngle);
    // Five right answers would bring variant 0 to size 5; here the size index stays at 0.
    EXPECT_EQ(pulsing.shownSize, 0);
  }
  // The variants are 0 to 2, and a number beyond them is refused on construction.
  EXPECT_THROW(PostponeRun(3), std::out_of_range);
  // A set drops duplicates, so a size of 3 proves that no two variants share a key for their saved
  // best.
  std::set<std::string_view> keys(PostponeRun::keyFractionLst.begin(),
                                  PostponeRun::keyFractionLst.end());
  EXPECT_EQ(keys.size(), 3u);
}

TEST(GameRulesTest, PostponeClockRunsThreeMinutes) {
  PostponeRun run(0);
  bool over = false;
  run.onOver = [&] { over = true; };
  run.Start();
  int steps = 0;
  std::int32_t firstShown = -1;
  while (!over) {
    // -1 marks that no time has been taken yet, so later steps do not overwrite the first one.
    if (run.TimeLess() && firstShown < 0) firstShown = run.time;
    ++steps;
  }
  EXPECT_EQ(firstShown, 179);
  // The 180 values from 179 down to 0 and one closing step make 181.
  EXPECT_EQ(steps, 181);
  EXPECT_EQ(run.Result(), 0);
  EXPECT_EQ(ScoreOf(run.Result()), 1);
  EXPECT_EQ(PostponeGrade(1).range, "4.0-4.2");
}

}  // namespace
}  // namespace training
