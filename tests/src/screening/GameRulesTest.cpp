// The rules of the grid games, without a screen: level tables and their expansion, the square
// grid, cell identifiers, the colour difference, the letter pairs, the Gabor deal and board, and
// the result look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "screening/color/ColorRules.h"
#include "screening/distinguish/DistinguishRules.h"
#include "screening/gabor/GaborRules.h"
#include "screening/shell/GameGrid.h"
#include "screening/shell/GameTips.h"

namespace {

using screening::LevelEntry;

// Entries are {columns, rows}. The colour and Gabor tables play each entry for three levels, so
// colour levels 0 to 2 give {2, 2} and level 3 gives {4, 2}; the letter table changes every two
// levels. A level past the end takes the last entry, so colour level 500 still plays {7, 3}.
TEST(LevelTables, EachEntryPlaysItsRoundsAndTheHardestRepeatsPastTheEnd) {
  // The expanded tables are static and are filled by Rebuild, so this comes before their sizes and
  // entries are read.
  ColorTest::LevelConfig::Rebuild();
  DistinguishTest::LevelConfig::Rebuild();
  GaborTest::LevelConfig::Rebuild();
  EXPECT_EQ(ColorTest::LevelConfig::allLevel.size(), 12u);
  EXPECT_EQ(DistinguishTest::LevelConfig::allLevel.size(), 12u);
  EXPECT_EQ(GaborTest::LevelConfig::allLevel.size(), 27u);
  struct Case {
    const std::vector<LevelEntry>* table;
    int level;
    LevelEntry entry;
  };
  const auto* color = &ColorTest::LevelConfig::allLevel;
  const auto* letters = &DistinguishTest::LevelConfig::allLevel;
  const auto* gabor = &GaborTest::LevelConfig::allLevel;
  const Case cases[] = {
      {color, 0, {2, 2}},   {color, 2, {2, 2}},    {color, 3, {4, 2}},    {color, 5, {4, 2}},
      {color, 6, {5, 3}},   {color, 8, {5, 3}},    {color, 9, {7, 3}},    {color, 11, {7, 3}},
      {color, 12, {7, 3}},  {color, 500, {7, 3}},  {letters, 0, {3, 1}},  {letters, 1, {3, 1}},
      {letters, 2, {4, 1}}, {letters, 4, {4, 2}},  {letters, 6, {5, 2}},  {letters, 8, {4, 4}},
      {letters, 9, {4, 4}}, {letters, 10, {5, 3}}, {letters, 40, {5, 3}}, {gabor, 0, {2, 2}},
      {gabor, 3, {3, 2}},   {gabor, 6, {4, 2}},    {gabor, 9, {5, 2}},    {gabor, 12, {4, 3}},
      {gabor, 15, {4, 4}},  {gabor, 18, {6, 3}},   {gabor, 21, {5, 4}},   {gabor, 23, {5, 4}},
      {gabor, 24, {6, 4}},  {gabor, 26, {6, 4}},   {gabor, 27, {6, 4}},   {gabor, 1000, {6, 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screening::EntryFor(*c.table, c.level), c.entry) << "level " << c.level;
  }
  // Expansion keeps the order and the repeat count.
  const LevelEntry config[] = {{1, 1}, {2, 1}};
  EXPECT_EQ(screening::ExpandLevels(config, 2),
            (std::vector<LevelEntry>{{1, 1}, {1, 1}, {2, 1}, {2, 1}}));
  // An empty table has no last entry to repeat, so the lookup gives {0, 0} for whatever level is
  // asked.
  EXPECT_EQ(screening::EntryFor({}, 3), (LevelEntry{0, 0}));
}

// The height is fixed at 700 with gaps of 20, so the row count alone decides the side: three rows
// give (700 - 2 * 20) / 3 = 220. The width follows from the columns: seven of them give 7 * 220 +
// 6 * 20 = 1660.
TEST(SquareGrid, CellSideAndListWidthFollowTheGapAndTheHeight) {
  struct Case {
    LevelEntry entry;
    int side;
    int width;
  };
  // Every grid of the colour and Gabor tables.
  const Case cases[] = {{{2, 2}, 340, 700},  {{4, 2}, 340, 1420}, {{5, 3}, 220, 1180},
                        {{7, 3}, 220, 1660}, {{3, 2}, 340, 1060}, {{5, 2}, 340, 1780},
                        {{4, 3}, 220, 940},  {{4, 4}, 160, 700},  {{6, 3}, 220, 1420},
                        {{5, 4}, 160, 880},  {{6, 4}, 160, 1060}};
  for (const Case& c : cases) {
    const screening::SquareGrid g = screening::SquareGridFor(c.entry);
    EXPECT_EQ(g.side, c.side) << c.entry.columns << "x" << c.entry.rows;
    EXPECT_EQ(g.width, c.width) << c.entry.columns << "x" << c.entry.rows;
    EXPECT_EQ(g.height, 700) << c.entry.columns << "x" << c.entry.rows;
  }
  // Without columns there is no grid, and the side comes back as 0 even though the row count is
  // valid.
  EXPECT_EQ(screening::SquareGridFor({0, 3}).side, 0);
}

// An identifier is row + 256 * column, while child indexes run along the rows. Index 20 in a grid
// of 7 columns is row 2, column 6, hence 2 + 6 * 256 = 1538. Decoding takes the remainder by 256
// for the row and the quotient for the column.
TEST(CellIds, AClickedChildIndexNamesTheCellOfItsRowAndColumn) {
  struct Case {
    int index;
    int columns;
    std::int32_t id;
  };
  const Case cases[] = {
      {0, 2, 0}, {1, 2, 256},          {2, 2, 1},           {3, 2, 257}, {6, 7, 1536},
      {7, 7, 1}, {20, 7, 2 + 6 * 256}, {14, 5, 2 + 4 * 256}};
  for (const Case& c : cases) {
    EXPECT_EQ(screening::CellIdOfIndex(c.index, c.columns), c.id) << c.index;
    EXPECT_EQ(screening::IndexOfCellId(c.id, c.columns), c.index) << c.index;
  }
  // Every cell of every grid has its own identifier, and the two ways round agree.
  for (int columns = 1; columns <= 7; ++columns) {
    for (int rows = 1; rows <= 4; ++rows) {
      // A set drops duplicates, so its final size equals rows * columns only if no two cells share
      // an identifier.
      std::set<std::int32_t> ids;
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
          const int k = r * columns + c;
          EXPECT_EQ(screening::CellIdOfIndex(k, columns), screening::CellId(r, c));
          ids.insert(screening::CellId(r, c));
        }
      }
      EXPECT_EQ(ids.size(), static_cast<std::size_t>(rows * columns));
    }
  }
}

// The difference is (31 - level) / 160 up to level 30 and 1 / 160 from there on. Level 10 gives 21
// / 160 = 0.13125. It never reaches zero, so the odd cell always differs from the others.
TEST(ColorDifference, ShrinksBy1Over160AndHoldsAtTheRound30Value) {
  struct Case {
    int level;
    float d;
  };
  const Case cases[] = {{0, 31.0f / 160},  {1, 30.0f / 160}, {10, 21.0f / 160},
                        {20, 11.0f / 160}, {29, 2.0f / 160}, {30, 1.0f / 160},
                        {31, 1.0f / 160},  {32, 1.0f / 160}, {200, 1.0f / 160}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ColorTest::Difference(c.level), c.d) << c.level;
  EXPECT_FLOAT_EQ(ColorTest::Difference(0), 0.19375f);
  EXPECT_FLOAT_EQ(ColorTest::Difference(10), 0.13125f);
}

// A channel moves up or down by the whole difference, and where one direction would leave the
// range it must take the other. At level 0 the difference is 0.19375, so a channel of 0.9 cannot
// rise and goes down to 0.70625. Clamping it to 1 would move it by only 0.1 and fail the distance
// check.
TEST(ColorDifference, EveryChannelMovesByTheFullDifferenceAndStaysInside0To1) {
  const ColorTest::Rgb bases[] = {
      {0, 0, 0},     {1, 1, 1}, {0.5f, 0.5f, 0.5f}, {0.999f, 0.001f, 0.5f}, {0.9f, 0.1f, 0.995f},
      {0.003f, 1, 0}};
  std::map<bool, int> directions;
  for (const ColorTest::Rgb& base : bases) {
    // The levels cover the largest difference, the last steps of the decrease around 29 to 31, and
    // the constant part beyond.
    for (int level : {0, 5, 17, 29, 30, 31, 45}) {
      for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        engine::Random::Seed(seed);
        const ColorTest::Rgb odd = ColorTest::GetDifferenceColor(base, level);
        const float d = ColorTest::Difference(level);
        const float pairs[3][2] = {{base.r, odd.r}, {base.g, odd.g}, {base.b, odd.b}};
        for (const auto& p : pairs) {
          EXPECT_NEAR(std::abs(p[1] - p[0]), d, 1e-6f) << "level " << level << " base " << p[0];
          EXPECT_GE(p[1], 0.0f);
          EXPECT_LE(p[1], 1.0f);
          // Counts channels by direction, true for those that went up, across all bases, levels
          // and seeds.
          directions[p[1] > p[0]]++;
        }
      }
    }
  }
  // Both directions occur: the draw still decides where there is room.
  EXPECT_GT(directions[true], 100);
  EXPECT_GT(directions[false], 100);
}

// Forty levels run past the end of the colour table and past level 30, so the repeated last grid
// and the smallest difference are played as well.
TEST(ColorRounds, TheAnswerLiesInTheGridAndASeedRepeatsTheRun) {
  ColorTest::LevelConfig::Rebuild();
  auto run = [](std::uint64_t seed) {
    // Seeding once per run, not once per round, makes the whole sequence of rounds the thing that
    // is repeated.
    engine::Random::Seed(seed);
    std::vector<ColorTest::Round> rounds;
    for (int level = 0; level < 40; ++level) rounds.push_back(ColorTest::NewRound(level));
    return rounds;
  };
  const auto a = run(7), b = run(7), c = run(8);
  bool anyDifferent = false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto& r = a[i];
    // Takes the identifier apart again, row from the remainder and column from the quotient, to
    // check each against the round's own grid.
    const int row = r.setColor % 256, column = r.setColor / 256;
    EXPECT_LT(row, r.entry.rows);
    EXPECT_LT(column, r.entry.columns);
    EXPECT_EQ(r.grid, screening::SquareGridFor(r.entry));
    EXPECT_NE(r.odd, r.base);
    EXPECT_EQ(r.setColor, b[i].setColor);
    EXPECT_EQ(r.base, b[i].base);
    // Another seed may match in single rounds, so one differing base colour anywhere in the run is
    // enough.
    anyDifferent = anyDifferent || !(r.base == c[i].base);
  }
  EXPECT_TRUE(anyDifferent);
}

// Each round is told the previous pair's index and must choose another. Which letter of the pair
// is the odd one is drawn as well, so both orders are accepted.
TEST(DistinguishRounds, NoPairTwiceInARowBothLettersOddAndEveryCellPossible) {
  DistinguishTest::LevelConfig::Rebuild();
  engine::Random::Seed(11);
  // -1 is no pair index, so the first round is free to take any pair.
  int last = -1;
  std::set<char> oddLetters;
  std::set<int> pairs;
  std::set<std::int32_t> answersOf5x3;
  bool pairReturnedAfterOne = false;
  // Differs from the starting value of last and from every pair index, so the first rounds cannot
  // count as a return.
  int beforeLast = -2;
  for (int i = 0; i < 3000; ++i) {
    // Levels 0 to 13 cover the twelve table entries and two levels past the end. Levels 10 to 13
    // all play {5, 3}, which gives 856 of the 3000 rounds to reach its 15 cells.
    const int level = i % 14;
    const DistinguishTest::Round r = DistinguishTest::NewRound(level, last);
    EXPECT_NE(r.pairIndex, last) << "round " << i;
    const auto& pair = DistinguishTest::LevelConfig::similarList[r.pairIndex];
    EXPECT_NE(r.common, r.odd);
    EXPECT_TRUE((r.common == pair[0] && r.odd == pair[1]) ||
                (r.common == pair[1] && r.odd == pair[0]));
    EXPECT_LT(r.setColor % 256, r.entry.rows);
    EXPECT_LT(r.setColor / 256, r.entry.columns);
    if (r.entry == LevelEntry{5, 3}) answersOf5x3.insert(r.setColor);
    oddLetters.insert(r.odd);
    pairs.insert(r.pairIndex);
    // Looks for a pair coming back after one other, as in A, B, A: only an immediate repeat is
    // barred. The comparison has to come before the two values are shifted, or it would test the
    // wrong round.
    pairReturnedAfterOne = pairReturnedAfterOne || r.pairIndex == beforeLast;
    beforeLast = last;
    last = r.pairIndex;
  }
  EXPECT_EQ(pairs.size(), 11u);
  EXPECT_EQ(oddLetters, (std::set<char>{'E', 'F', 'L', 'I', 'D', 'B', 'Q', 'O', 'C', 'U', 'V', 'W',
                                        'Y', 'X', 'N', 'M'}));
  EXPECT_EQ(answersOf5x3.size(), 15u);
  EXPECT_TRUE(pairReturnedAfterOne);
  EXPECT_EQ(DistinguishTest::LetterItem('Q'), "text_Q");
}

// The side is the smaller of what the width and the height allow. For {4, 2} the width gives (1600
// - 150) / 4 = 362.5 and the height (760 - 50) / 2 = 355, so 355 wins; for {5, 2} the width wins
// with (1600 - 200) / 5 = 280.
TEST(DistinguishGrid, CellsAreAsLargeAsTheBoardAllows) {
  struct Case {
    LevelEntry entry;
    double side;
  };
  // A 1600 x 760 board with gaps of 50.
  const Case cases[] = {{{3, 1}, 500}, {{4, 1}, 362.5}, {{4, 2}, 355},
                        {{5, 2}, 280}, {{4, 4}, 152.5}, {{5, 3}, 220}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(DistinguishTest::CellSide(1600, 760, c.entry), c.side) << c.entry.columns;
  }
}

// A deal for n cells uses n / 2 different pictures, each twice, drawn from the numbers 1 to n. A 2
// x 2 grid thus shows two of the pictures 1 to 4. This relies on every configured grid having an
// even number of cells.
TEST(GaborDeal, EveryPictureOfAGridOccursExactlyTwice) {
  GaborTest::LevelConfig::Rebuild();
  std::set<int> seenIn6x4;
  std::set<int> seenIn2x2;
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    engine::Random::Seed(seed);
    for (const LevelEntry& e : GaborTest::LevelConfig::config) {
      const int n = e.Cells();
      const std::vector<int> deal = GaborTest::Deal(n);
      ASSERT_EQ(deal.size(), static_cast<std::size_t>(n));
      std::map<int, int> count;
      for (int p : deal) {
        EXPECT_GE(p, 1);
        EXPECT_LE(p, n);
        ++count[p];
      }
      // Together with the count of two for each picture, this rules out both a picture left single
      // and one dealt four times.
      EXPECT_EQ(count.size(), static_cast<std::size_t>(n / 2)) << n;
      for (const auto& [picture, times] : count) EXPECT_EQ(times, 2) << picture << " in " << n;
      if (n == 24) seenIn6x4.insert(deal.begin(), deal.end());
      if (n == 4) seenIn2x2.insert(deal.begin(), deal.end());
    }
  }
  // Over all seeds the whole range 1 to n turns up, which shows that the pictures are chosen anew
  // and are not just the first n / 2.
  EXPECT_EQ(seenIn6x4.size(), 24u);
  EXPECT_EQ(seenIn2x2, (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(GaborTest::PictureItem(17), "gabor128_17");
}

// The steps run on one board in order, each depending on the state left by those before. A pair
// counts as gone only when both of its blocks report the end of their shrinking, and the level is
// cleared by the last such report.
TEST(GaborBoard, PairsShrinkMismatchesDeselectAndTheLevelIsClearedOnce) {
  using O = GaborTest::Board::Outcome;
  // Blocks 0 and 2 show picture 3, blocks 1 and 3 picture 1.
  struct Step {
    std::vector<int> selected;  // the blocks selected after a click; empty for a shrink end
    int shrinkDone;             // a block whose shrink ends, or -1
    O outcome;
    bool levelUp;
  };
  const std::vector<Step> steps = {
      {{0}, -1, O::Selecting, false},     // one block: only selected
      {{}, -1, O::Selecting, false},      // clicked again: deselected, nothing else
      {{0, 1}, -1, O::Mismatch, false},   // two different pictures
      {{0, 2}, -1, O::Pair, false},       // a pair starts to shrink
      {{0, 1}, -1, O::Selecting, false},  // a shrinking block cannot be chosen again
      {{2, 0}, -1, O::Selecting, false},  // nor the pair a second time
      {{}, 0, O::Selecting, false},       // first half of the pair gone
      {{}, 0, O::Selecting, false},       // a second report changes nothing
      {{}, 2, O::Selecting, false},       // pair gone, board not yet cleared
      {{1, 3}, -1, O::Pair, false},       // the last pair
      {{}, 1, O::Selecting, false},       // one shrink completes
      {{}, 3, O::Selecting, true},        // the other: the level is cleared, once
      {{}, 3, O::Selecting, false},       // never twice
  };
  GaborTest::Board board({3, 1, 3, 1});
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    // A step is either a shrink end or a click, never both. The block number decides, since an
    // empty selection is itself a valid click result.
    if (s.shrinkDone >= 0) {
      EXPECT_EQ(board.ShrinkDone(s.shrinkDone), s.levelUp) << "step " << i;
    } else {
      EXPECT_EQ(board.Selected(s.selected), s.outcome) << "step " << i;
    }
  }
  EXPECT_TRUE(board.Cleared());
  // A shrink end for a block that never shrank does not clear anything.
  GaborTest::Board fresh({1, 1});
  // Block 0 exists but was never part of a pair, and block 7 is outside the board of two; both
  // reports are ignored.
  EXPECT_FALSE(fresh.ShrinkDone(0));
  EXPECT_FALSE(fresh.ShrinkDone(7));
  // Three selected entries are a mismatch even though both blocks show the same picture: only
  // exactly two can form a pair.
  EXPECT_EQ(fresh.Selected({0, 1, 1}), O::Mismatch);
}

TEST(ResultLook, TheRunsResultPicksTheBadgeAndTheTip) {
  struct Case {
    int level;
    const char* badge;
    const char* tips;
  };
  // The rows stand on both sides of each limit: the look changes at 5, 10, 20 and 30, and the last
  // one has no upper end.
  const Case cases[] = {
      {0, "game_test_lv1", "你的颜色辨别能力貌似有异常哦."},
      {4, "game_test_lv1", "你的颜色辨别能力貌似有异常哦."},
      {5, "game_test_lv2", "你的颜色辨别能力较弱,注意保养眼睛."},
      {9, "game_test_lv2", "你的颜色辨别能力较弱,注意保养眼睛."},
      {10, "game_test_lv3", "你的颜色辨别能力不错哦,注意保持."},
      {19, "game_test_lv3", "你的颜色辨别能力不错哦,注意保持."},
      {20, "game_test_lv4", "你拥有着比一般人更加出色的色感！"},
      {29, "game_test_lv4", "你拥有着比一般人更加出色的色感！"},
      {30, "game_test_lv5", "你的眼睛有超出常人的色感."},
      {99, "game_test_lv5", "你的眼睛有超出常人的色感."},
  };
  for (const Case& c : cases) {
    const screening::ResultLook look = screening::ResultLookFor(c.level);
    EXPECT_EQ(look.badge, c.badge) << c.level;
    EXPECT_EQ(look.tips, c.tips) << c.level;
  }
  // A level inside a band, not on its edge, gives the same badge: 12 falls between 10 and 19. The
  // URL is the badge name behind the Game package prefix.
  EXPECT_EQ(screening::BadgeUrl(screening::ResultLookFor(12)), "ui://Game/game_test_lv3");
}

}  // namespace
