#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "acuity/E.h"
#include "acuity/TestingProcedure.h"
#include "engine/Log.h"

namespace acuity {
namespace {

TestingInfo SetupFor(modeE mode, distanceE distance = distanceE::D0) {
  TestingInfo info;
  info.mode = mode;
  info.distance = distance;
  return info;
}

// A wrong direction for the optotype on screen, always within the chart's own directions.
int WrongDirection(const TestingProcedure& test) {
  return (test.TestAngle() + 1) % 4;
}

// Plays one eye from its first optotype: 'c' correct, 'm' a wrong direction, 'x' can't see.
// Returns the line shown before each answer.
std::vector<int> Play(TestingProcedure& test, const std::string& script) {
  std::vector<int> lines;
  for (char step : script) {
    lines.push_back(test.TestVision());
    if (step == 'c') test.Answer(test.TestAngle());
    if (step == 'm') test.Answer(WrongDirection(test));
    if (step == 'x') test.CantSee();
  }
  return lines;
}

TEST(TestingProcedureTest, EachEyeClimbsUntilTwoMissesInARow) {
  struct Row {
    const char* name;
    std::string script;
    std::vector<int> lines;  // the line on screen before each answer
    int result, correct, wrong;
  };
  const std::string allCorrect(14, 'c');
  const Row rows[] = {
      {"all correct", allCorrect, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 13, 14, 0},
      {"miss correct miss miss", "mcmm", {0, 0, 1, 1}, 0, 1, 3},
      {"miss correct on 5, two misses on 6", "cccccmcmm", {0, 1, 2, 3, 4, 5, 5, 6, 6}, 5, 6, 3},
      {"two misses on line 0", "mm", {0, 0}, 0, 0, 2},
      {"can't see counts as a miss", "cxcxx", {0, 1, 1, 2, 2}, 1, 2, 3},
      {"a forgiven miss on every line", "mcmcmcmm", {0, 0, 1, 1, 2, 2, 3, 3}, 2, 3, 5},
      {"top line read after a miss",
       std::string(13, 'c') + "mc",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 13},
       13,
       14,
       1},
  };
  for (const Row& row : rows) {
    // The same script on the right eye, then on the left: each result lands in its own slot.
    TestingProcedure test(SetupFor(modeE::E), SeededRandom(7));
    ASSERT_TRUE(test.Ok());
    EXPECT_EQ(Play(test, row.script), row.lines) << row.name << " (right)";
    EXPECT_EQ(test.Page(), TestingProcedure::kPageBeforeLeft) << row.name;
    ASSERT_TRUE(test.Ok());
    EXPECT_EQ(Play(test, row.script), row.lines) << row.name << " (left)";
    ASSERT_TRUE(test.Finished()) << row.name;

    const TestOverInfo over = test.OverInfo();
    EXPECT_EQ(over.info.right, row.result) << row.name;
    EXPECT_EQ(over.info.left, row.result) << row.name;
    EXPECT_EQ(over.correctRightNum, row.correct) << row.name;
    EXPECT_EQ(over.errorRightNum, row.wrong) << row.name;
    EXPECT_EQ(over.correctLeftNum, row.correct) << row.name;
    EXPECT_EQ(over.errorLeftNum, row.wrong) << row.name;
  }
}

TEST(TestingProcedureTest, CarefulRulePassesALineAtThreeOfFive) {
  struct Row {
    const char* name;
    std::string script;
    std::vector<int> lines;
    int result, correct, wrong;
  };
  const Row rows[] = {
      // Three right on line 0, then three wrong on line 1: line 0 passed, line 1 not.
      {"pass 0, fail 1", "cccmmm", {0, 0, 0, 1, 1, 1}, 0, 3, 3},
      // Two wrong answers are forgiven on a line that still gets three right.
      {"3 of 5 passes",
       "mcmcc"
       "mmm",
       {0, 0, 0, 0, 0, 1, 1, 1},
       0,
       3,
       5},
      {"line 0 failed gives 0", "mmcm", {0, 0, 0, 0}, 0, 1, 3},
      {"pass 0 and 1 after misses, fail 2",
       "ccc"
       "cmcmc"
       "xxx",
       {0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2},
       1,
       6,
       5},
      {"every line passed ends at the top", std::string(42, 'c'), {}, 13, 42, 0},
  };
  for (const Row& row : rows) {
    TestingInfo info = SetupFor(modeE::E);
    info.rule = TestRule::Careful;
    TestingProcedure test(info, SeededRandom(3));
    ASSERT_TRUE(test.Ok());
    const auto lines = Play(test, row.script);
    if (!row.lines.empty()) {
      EXPECT_EQ(lines, row.lines) << row.name;
    }
    ASSERT_EQ(test.Page(), TestingProcedure::kPageBeforeLeft) << row.name;
    EXPECT_EQ(test.OverInfo().info.right, row.result) << row.name;
    EXPECT_EQ(test.OverInfo().correctRightNum, row.correct) << row.name;
    EXPECT_EQ(test.OverInfo().errorRightNum, row.wrong) << row.name;
    EXPECT_EQ(test.OverInfo().info.rule, TestRule::Careful) << row.name;
  }
  // The left eye starts its own line count from zero.
  TestingInfo info = SetupFor(modeE::C);
  info.rule = TestRule::Careful;
  TestingProcedure test(info, SeededRandom(5));
  ASSERT_TRUE(test.Ok());
  Play(test,
       "ccm"
       "mm");  // line 0: two right, then three wrong: failed
  ASSERT_TRUE(test.Ok());
  Play(test, "c");
  EXPECT_EQ(test.LineRight(), 1);
  EXPECT_EQ(test.LineWrong(), 0);
  EXPECT_TRUE(test.LastAnswerRight());
}

TEST(TestingProcedureTest, RightEyeFirstThenLeftWithTheTipsOfTheEyeOnScreen) {
  TestingProcedure test(SetupFor(modeE::C, distanceE::D3), SeededRandom(3));
  EXPECT_EQ(test.Page(), TestingProcedure::kPageBeforeRight);
  EXPECT_EQ(test.Answer(0), TestingProcedure::Outcome::Ignored);  // swipes on instructions
  EXPECT_EQ(test.Answer(1), TestingProcedure::Outcome::Ignored);

  ASSERT_TRUE(test.Ok());
  EXPECT_EQ(test.Page(), TestingProcedure::kPageRight);
  EXPECT_FALSE(test.Ok());  // a stray OK never skips the eye under test
  EXPECT_EQ(test.Answer(test.TestAngle()), TestingProcedure::Outcome::NextLine);
  EXPECT_EQ(test.Answer(WrongDirection(test)), TestingProcedure::Outcome::SameLine);
  EXPECT_EQ(test.Tips(), (TipsCounts{1, 1}));
  EXPECT_EQ(test.Answer(test.TestAngle()), TestingProcedure::Outcome::NextLine);
  EXPECT_EQ(test.TestVision(), 2);
  EXPECT_EQ(test.Degree(), "4.2/0.15");
  EXPECT_FLOAT_EQ(test.OptotypeMillimetres(), 0.6f * 45.88f);
  EXPECT_EQ(test.Rotation(), E::angle[test.TestAngle()]);
  EXPECT_EQ(test.Answer(WrongDirection(test)), TestingProcedure::Outcome::SameLine);
  EXPECT_EQ(test.Answer(WrongDirection(test)), TestingProcedure::Outcome::EyeEnded);

  // The right eye read line 1; the tips now show the left eye's counters, still zero.
  EXPECT_EQ(test.Page(), TestingProcedure::kPageBeforeLeft);
  EXPECT_EQ(test.Info().right, 1);
  EXPECT_EQ(test.Tips(), (TipsCounts{0, 0}));
  EXPECT_EQ(test.Answer(test.TestAngle()), TestingProcedure::Outcome::Ignored);
  EXPECT_EQ(test.Tips(), (TipsCounts{0, 0}));

  ASSERT_TRUE(test.Ok());
  EXPECT_EQ(test.Page(), TestingProcedure::kPageLeft);
  EXPECT_EQ(test.TestVision(), 0);
  EXPECT_EQ(test.CheckedCorrectly(), 0);
  EXPECT_EQ(test.Answer(test.TestAngle()), TestingProcedure::Outcome::NextLine);
  EXPECT_EQ(test.CantSee(), TestingProcedure::Outcome::SameLine);
  EXPECT_EQ(test.CantSee(), TestingProcedure::Outcome::Finished);
  EXPECT_EQ(test.Page(), TestingProcedure::kPageDone);
  EXPECT_FALSE(test.Ok());
  EXPECT_EQ(test.CantSee(), TestingProcedure::Outcome::Ignored);  // the result panel is up

  const TestOverInfo over = test.OverInfo();
  EXPECT_EQ(over, (TestOverInfo{1, 2, 2, 3,
                                TestingInfo{modeE::C, glassesE::Y, distanceE::D3, 0.6f, 1, 0}}));
}

TEST(TestingProcedureTest, AnswersAreLoggedAsTheyAreScored) {
  engine::Log::StartCapture();
  engine::Log::ClearCapture();
  TestingProcedure test(SetupFor(modeE::E), SeededRandom(11));
  test.Ok();
  test.Answer(test.TestAngle());
  test.Answer(WrongDirection(test));
  test.CantSee();
  std::vector<std::string> texts;
  for (const auto& line : engine::Log::Captured()) texts.push_back(line.text);
  engine::Log::StopCapture();
  EXPECT_EQ(texts, (std::vector<std::string>{"正确", "错误", "视力封顶"}));
}

// Over many optotypes with a fixed seed: only the chart's own directions, every one of them, the
// first never facing right and no two in a row facing the same way, across the change of eye too.
TEST(TestingProcedureTest, DirectionsStayInTheChartAndNeverRepeat) {
  struct Row {
    modeE mode;
    int directions;
  };
  for (const Row row : {Row{modeE::E, 4}, Row{modeE::C, 8}}) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
      TestingProcedure test(SetupFor(row.mode), SeededRandom(seed));
      test.Ok();
      EXPECT_NE(test.TestAngle(), 0) << "seed " << seed;
      std::set<int> seen;
      int previous = test.TestAngle();
      // Alternating miss and correct climbs one line per two optotypes: 27 on the right eye,
      // then the left eye continues from the right eye's last direction.
      for (int i = 0; !test.Finished(); ++i) {
        if (test.Page() == TestingProcedure::kPageBeforeLeft) test.Ok();
        const int angle = test.TestAngle();
        ASSERT_GE(angle, 0);
        ASSERT_LT(angle, row.directions);
        if (i > 0) {
          EXPECT_NE(angle, previous) << "seed " << seed << " optotype " << i;
        }
        seen.insert(angle);
        previous = angle;
        test.Answer(i % 2 == 0 ? WrongDirection(test) : test.TestAngle());
      }
      EXPECT_EQ(static_cast<int>(seen.size()), row.directions) << "seed " << seed;
      EXPECT_EQ(test.Info().right, 13);
      EXPECT_EQ(test.Info().left, 13);
    }
  }
}

// The panel draws from the program's generator; with a fixed run seed the draws are repeatable.
TEST(TestingProcedureTest, ProgramGeneratorDrawsEveryDirectionOfTheChart) {
  engine::Random::Seed(5);
  const DirectionRandom random = EngineRandom();
  std::set<int> seen;
  std::vector<int> first;
  for (int i = 0; i < 400; ++i) {
    const int direction = random(8);
    ASSERT_GE(direction, 0);
    ASSERT_LT(direction, 8);
    seen.insert(direction);
    if (i < 20) first.push_back(direction);
  }
  EXPECT_EQ(seen.size(), 8u);
  engine::Random::Seed(5);
  for (int expected : first) EXPECT_EQ(random(8), expected);
}

TEST(TestingProcedureTest, SwipesAnswerTheWayTheyPoint) {
  // Gesture states (input y grows upwards) and their swipe vectors.
  struct Row {
    std::int32_t state;
    int dx, dy;
  };
  const Row rows[] = {{1, 0, 1}, {2, 0, -1}, {3, 1, 0},  {4, -1, 0},
                      {5, 1, 1}, {6, -1, 1}, {7, 1, -1}, {8, -1, -1}};
  for (const Row& row : rows) {
    const auto direction = DirectionOfGesture(row.state);
    ASSERT_TRUE(direction.has_value()) << row.state;
    // The optotype's gap, rotated clockwise on a y-down screen, must point the way of the swipe.
    const double radians = E::Angle(*direction) * M_PI / 180.0;
    const double length = std::hypot(row.dx, row.dy);
    EXPECT_NEAR(std::cos(radians), row.dx / length, 1e-9) << "gesture " << row.state;
    EXPECT_NEAR(-std::sin(radians), row.dy / length, 1e-9) << "gesture " << row.state;
  }
  EXPECT_FALSE(DirectionOfGesture(0).has_value());  // Null: the touch is used up, no answer
  EXPECT_FALSE(DirectionOfGesture(9).has_value());

  // Only the C chart asks the detector for diagonals, so an E answer is never diagonal.
  EXPECT_FALSE(TestingProcedure(SetupFor(modeE::E), SeededRandom(1)).AllowsDiagonals());
  EXPECT_TRUE(TestingProcedure(SetupFor(modeE::C), SeededRandom(1)).AllowsDiagonals());
}

TEST(TestingProcedureTest, SetupAnswersChooseTheTexts) {
  EXPECT_EQ(GlassesText(glassesE::Y), "佩戴眼镜");
  EXPECT_EQ(GlassesWord(glassesE::Y), "纠正");
  EXPECT_EQ(GlassesText(glassesE::N), "裸眼(不佩戴眼镜)");
  EXPECT_EQ(GlassesWord(glassesE::N), "裸眼");
  EXPECT_EQ(ChartTitle(modeE::E), "E字视力表");
  EXPECT_EQ(ChartTitle(modeE::C), "C字视力表");
  EXPECT_EQ(OptotypeItem(modeE::E), "eyetest_text_e");
  EXPECT_EQ(OptotypeItem(modeE::C), "eyetest_text_c");

  TestingProcedure far(SetupFor(modeE::E, distanceE::D2), SeededRandom(1));
  EXPECT_EQ(far.DistanceText(), "2m");
  EXPECT_FLOAT_EQ(far.Info().magnification, 0.4f);
  TestingProcedure unknown(SetupFor(modeE::E, static_cast<distanceE>(5)), SeededRandom(1));
  EXPECT_EQ(unknown.DistanceText(), "");
  EXPECT_EQ(unknown.Info().magnification, 0.0f);
}

}  // namespace
}  // namespace acuity
