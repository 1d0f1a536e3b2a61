// The self-tests' rules on their own: the contrast run's records and judgements, the plate
// buttons, the questionnaire's scoring and closing sentence, and the astigmatism result page.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "SelfTestArt.h"
#include "screening/astigmatism/AstigmatismRules.h"
#include "screening/colorblindness/ColorBlindnessRules.h"
#include "screening/contrast/ContrastRules.h"
#include "screening/eyehealth/EyeHealthRules.h"

namespace {

namespace ct = ::ContrastTest;
namespace cb = ::ColorBlindness;
namespace eh = ::EyeHealth;
namespace at = ::AstigmatismTest;

// The list runs picture by picture with the turns in the order 0, -45, 45, so picture n with turn
// position t sits at 3 * (n - 1) + t: db_pic8 at 45 degrees is 3 * 7 + 2 = 23. A set as large as
// the list is what rules out duplicates.
TEST(ContrastRules, EveryPictureComesUprightAndTurnedEachWayOnce) {
  const std::vector<ct::LevelInfo> all =
      ct::AllLevels([](int i) { return "ui://ContrastTest/db_pic" + std::to_string(i); });
  ASSERT_EQ(all.size(), 24u);
  std::set<std::pair<std::string, int>> seen;
  for (const ct::LevelInfo& l : all) seen.insert({l.url, l.rot});
  EXPECT_EQ(seen.size(), 24u);
  EXPECT_EQ(all[0], (ct::LevelInfo{"ui://ContrastTest/db_pic1", 0}));
  EXPECT_EQ(all[1], (ct::LevelInfo{"ui://ContrastTest/db_pic1", -45}));
  EXPECT_EQ(all[2], (ct::LevelInfo{"ui://ContrastTest/db_pic1", 45}));
  EXPECT_EQ(all[23], (ct::LevelInfo{"ui://ContrastTest/db_pic8", 45}));
}

// An answer is right only if it equals the shown turn exactly. -1 matches none of the turns, so it
// is wrong even against an upright picture.
TEST(ContrastRules, AnswersAreJudgedAgainstTheShownTurn) {
  struct Case {
    int answered, shown;
    bool wrong;
    const char* log;
  };
  const Case cases[] = {
      {0, 0, false, "旋转角度0 正确角度为0 选择的角度为“正确”"},
      {-45, -45, false, "旋转角度-45 正确角度为-45 选择的角度为“正确”"},
      {45, 45, false, "旋转角度45 正确角度为45 选择的角度为“正确”"},
      {45, -45, true, "旋转角度45 正确角度为-45 选择的角度为“错误”"},
      {0, 45, true, "旋转角度0 正确角度为45 选择的角度为“错误”"},
      {-1, 0, true, "旋转角度-1 正确角度为0 选择的角度为“错误”"},
      {-1, -45, true, "旋转角度-1 正确角度为-45 选择的角度为“错误”"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    EXPECT_EQ(ct::IsWrong(c.answered, c.shown), c.wrong);
    EXPECT_EQ(ct::AnswerLog(c.answered, c.shown), c.log);
  }
  // One wrong answer is enough for page 1, and twelve give no other page.
  EXPECT_EQ(ct::ResultPage(0), 0);
  EXPECT_EQ(ct::ResultPage(1), 1);
  EXPECT_EQ(ct::ResultPage(12), 1);
}

TEST(ContrastRules, TheCountdownShowsTwoDigitsAndNeverANegativeTime) {
  const std::pair<int, const char*> cases[] = {{15, "00:15"}, {10, "00:10"}, {9, "00:09"},
                                               {1, "00:01"},  {0, "00:00"},  {-1, "00:00"}};
  for (const auto& [count, text] : cases) EXPECT_EQ(ct::TimerText(count), text) << count;
}

// Each order holds 1-based positions in the plate's table entry, whose slot 0 is the picture and
// slot 1 the plate's own number. The true button is therefore wherever the order holds 1: for
// plate 0, {4, 3, 2, 1} puts "5" on button 3, and for plate 9, {3, 4, 1, 2} puts "806" on button
// 2. The fifth title is added after the four shuffled ones and takes no part in the order.
TEST(ColorBlindnessRules, ButtonsHoldThePlatesNumbersWithCannotSeeLast) {
  struct Case {
    int plate;
    std::vector<int> order;
    std::vector<std::string> titles;
    int trueIndex;
  };
  const Case cases[] = {
      {0, {1, 2, 3, 4}, {"5", "3", "6", "8", "看不清"}, 0},
      {0, {4, 3, 2, 1}, {"8", "6", "3", "5", "看不清"}, 3},
      {2, {2, 1, 4, 3}, {"806", "689", "606", "808", "看不清"}, 1},
      {9, {3, 4, 1, 2}, {"606", "689", "806", "808", "看不清"}, 2},
  };
  for (const Case& c : cases) {
    const cb::PlateButtons b = cb::MakeButtons(cb::levels[c.plate], c.order);
    EXPECT_EQ(b.titles, c.titles);
    EXPECT_EQ(b.trueIndex, c.trueIndex);
    // "看不清" is never the plate's number.
    EXPECT_TRUE(cb::IsMiss(4, b.trueIndex));
    EXPECT_FALSE(cb::IsMiss(b.trueIndex, b.trueIndex));
  }
  // One miss is forgiven; the second one changes the page.
  const std::pair<int, int> pages[] = {{0, 0}, {1, 0}, {2, 1}, {5, 1}};
  for (const auto& [misses, page] : pages) EXPECT_EQ(cb::ResultPage(misses), page) << misses;
}

// The rules and the picture art keep separate tables, tied together here by index. The size check
// must be fatal, because the loop reads both tables with the same i.
TEST(ColorBlindnessRules, EachPictureShowsThePlatesNumber) {
  ASSERT_EQ(cb::levels.size(), art::selftest::kColourPlates.size());
  for (std::size_t i = 0; i < cb::levels.size(); ++i) {
    EXPECT_EQ(cb::levels[i][0], art::selftest::kColourPlates[i].picture);
    EXPECT_EQ(std::to_string(cb::levels[i][1]), art::selftest::kColourPlates[i].number);
  }
}

// Answers every question: `first` on questions 1-17 (the frequency scale's index on 3-17, the
// answer index on 1 and 2), then the colour plates' and the dial's answers.
eh::Scores Answer(const std::vector<int>& all) {
  eh::Scores s;
  for (int level = 0; level < eh::questionCount; ++level) {
    // The list needs one entry per question, as it is read without a bounds check; Answers()
    // builds 2 + 15 + 5 = 22.
    const int i = all[level];
    // A fatal ASSERT is not possible in a function that returns a value, so a bad index is
    // reported here and the scoring still goes on.
    EXPECT_LT(i, static_cast<int>(eh::answers[level].size())) << "question " << level + 1;
    eh::Score(s, level, i);
  }
  return s;
}
// q12 answers both of the first two questions. The frequency list repeats until 15 questions are
// filled: {3} answers all of them with 3, and {1, 1, 1, 1, 0} runs three times and gives twelve
// ones. The right eye is asked before the left.
std::vector<int> Answers(int q12, const std::vector<int>& frequency, int q18, int q19, int q20,
                         int rightEye, int leftEye) {
  std::vector<int> all{q12, q12};
  for (int i = 0; i < 15; ++i) all.push_back(frequency[i % frequency.size()]);
  all.insert(all.end(), {q18, q19, q20, rightEye, leftEye});
  return all;
}

// The fatigue wording changes at 10 and at 20, so 9, 10, 19 and 20 are all tried. The sentence
// names the left eye before the right, the reverse of the order in which they are asked.
TEST(EyeHealthRules, TheClosingSentenceFollowsEveryScoringBoundary) {
  struct Case {
    const char* what;
    std::vector<int> answers;
    int fatigue, colour;
    const char* text;
  };
  // A normal observer: "牛", "5" and "26"; a red-green dichromat: "鹿", "5" and one digit of 26;
  // one who sees lightness only: "鹿", another number, one digit.
  const std::vector<int> none{0};
  // Each frequency answer adds its index, and answer 1 on both opening questions adds 6 together.
  // "fatigue 19" is 6 + 13 ones, and "fatigue 51" is 6 + 15 * 3. For colour, the deer, a wrong
  // second plate and an incomplete 26 add one point each; 1 and 2 points read as red-green, 3 as
  // complete.
  const Case cases[] = {
      {"all first answers", Answers(0, none, 0, 1, 2, 0, 0), 0, 0, "存在视疲劳症状较轻"},
      {"fatigue 9", Answers(0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}, 0, 1, 2, 0, 0), 9, 0,
       "存在视疲劳症状较轻"},
      {"fatigue 10", Answers(0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}, 0, 1, 2, 0, 0), 10,
       0, "存在视疲劳症状中度"},
      {"fatigue 19", Answers(1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}, 0, 1, 2, 0, 0), 19,
       0, "存在视疲劳症状中度"},
      {"fatigue 20", Answers(1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}, 0, 1, 2, 0, 0), 20,
       0, "存在视疲劳症状严重"},
      {"fatigue 51", Answers(1, {3}, 0, 1, 2, 0, 0), 51, 0, "存在视疲劳症状严重"},
      {"deer only", Answers(0, none, 1, 1, 2, 0, 0), 0, 1, "存在视疲劳症状较轻,红绿色盲"},
      {"red-green dichromat", Answers(0, none, 1, 1, 1, 0, 0), 0, 2, "存在视疲劳症状较轻,红绿色盲"},
      {"protan reading 6", Answers(0, none, 1, 1, 0, 0, 0), 0, 2, "存在视疲劳症状较轻,红绿色盲"},
      {"lightness only", Answers(0, none, 1, 0, 1, 0, 0), 0, 3, "存在视疲劳症状较轻,完全色盲色弱"},
      {"both eyes astigmatic", Answers(0, none, 0, 1, 2, 1, 1), 0, 0,
       "存在视疲劳症状较轻,左眼散光,右眼散光"},
      {"left eye short-sighted", Answers(0, none, 0, 1, 2, 0, 2), 0, 0,
       "存在视疲劳症状较轻,左眼近视"},
      {"right eye short-sighted, left astigmatic", Answers(0, {2}, 0, 1, 2, 2, 1), 30, 0,
       "存在视疲劳症状严重,左眼散光,右眼近视"},
      {"moderate, colour 1, right astigmatic", Answers(0, {1, 1, 1, 1, 0}, 0, 1, 0, 1, 0), 12, 1,
       "存在视疲劳症状中度,红绿色盲,右眼散光"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const eh::Scores s = Answer(c.answers);
    EXPECT_EQ(s.fatigueLevel, c.fatigue);
    EXPECT_EQ(s.colorBlindnessLevel, c.colour);
    EXPECT_EQ(eh::TipsText(s), c.text);
  }
  // The packed eyes: the right eye low, the left times 16.
  EXPECT_EQ(Answer(Answers(0, none, 0, 1, 2, 2, 1)).eyesType, 2 + 16);
}

// Levels count from 0, so level 18 is question 19. Four answers go into two columns of two lines,
// while two or three answers stack in one column. A line takes 130 and the gap of 24 counts only
// between lines: three lines need 390 + 48 = 438.
TEST(EyeHealthRules, AnswerListsAreLaidOutByTheirCount) {
  struct Case {
    int level;
    int columns, lines, height;
  };
  const Case cases[] = {{0, 1, 2, 2 * 130 + 24},  {2, 2, 2, 2 * 130 + 24},
                        {16, 2, 2, 2 * 130 + 24}, {18, 1, 3, 3 * 130 + 48},
                        {19, 1, 3, 3 * 130 + 48}, {21, 1, 3, 3 * 130 + 48}};
  for (const Case& c : cases) {
    const eh::ListLayout l = eh::LayoutFor(static_cast<int>(eh::answers[c.level].size()));
    EXPECT_EQ(l.columns, c.columns) << c.level;
    EXPECT_EQ(l.lines, c.lines) << c.level;
    EXPECT_EQ(eh::ListHeight(l.lines, 24), c.height) << c.level;
  }
  // These two titles differ only in the question mark, ASCII here and full-width in question 18.
  // Both are compared exactly, so making them uniform in the table would fail this test.
  EXPECT_EQ(eh::titles[0], "你看到了什么?");
  EXPECT_EQ(eh::titles[17], "你看到了什么？");
  EXPECT_EQ(eh::answers[2], (std::vector<std::string>{"从不", "有时", "经常", "频繁"}));
  EXPECT_EQ(eh::answers[21][1], "某一线条黑而清晰");
}

// Only index 1 counts as a finding. Both eyes give page 1, the left alone page 2 and the right
// alone page 3; every other pair falls to page 0, even {3, 3}.
TEST(AstigmatismRules, TheSecondButtonOfEachEyeSelectsThePage) {
  struct Case {
    int left, right, page;
  };
  const Case cases[] = {{1, 1, 1}, {1, 0, 2}, {1, 2, 2}, {0, 1, 3}, {2, 1, 3},
                        {0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {3, 3, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(at::ResultPage({c.left, c.right}), c.page) << c.left << "," << c.right;
}

}  // namespace
