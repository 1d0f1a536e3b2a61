/*
 * Drives the keyboard focus over rows of components and checks where it lands and which callbacks
 * fire. Grid builds a layout whose ids encode their place and, on request, records the callbacks
 * as text in the order they come. Tests set btnPosIndex directly, which fires nothing, and then
 * send keys through KeyDown or targets through MoveTo. The focus position is one integer that
 * combines row and column, made with FocusGrid::Index.
 */
#include "input/FocusGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using input::FocusGrid;

// Rows of the given lengths; component ids are 100 × row + column; each component sits at
// (column × 200, row × -150) with size 180 × 120.
FocusGrid Grid(std::vector<int> lengths, std::vector<std::string>* events = nullptr) {
  FocusGrid grid;
  for (std::size_t r = 0; r < lengths.size(); ++r) {
    std::vector<int> row;
    // Ids stay unique only while a row has at most 100 components, since the row is added in steps
    // of 100.
    for (int c = 0; c < lengths[r]; ++c) row.push_back(static_cast<int>(100 * r) + c);
    grid.buttonList.push_back(row);
  }
  // The place is worked out from the id alone: 102 is row 1, column 2, and so lies at (400, -150).
  grid.placeOf = [](int id) {
    return input::FocusRect{static_cast<float>(id % 100) * 200, static_cast<float>(id / 100) * -150,
                            180, 120};
  };
  // Without an event list the callbacks stay unset. The list must outlive the grid, because the
  // callbacks keep a pointer to it.
  if (events) {
    grid.rollOver = [events](int id) { events->push_back("over " + std::to_string(id)); };
    grid.rollOut = [events](int id) { events->push_back("out " + std::to_string(id)); };
    grid.click = [events](int id) { events->push_back("click " + std::to_string(id)); };
    grid.back = [events] { events->push_back("back"); };
  }
  return grid;
}

TEST(FocusGridTest, ArrowsMapTheColumnBetweenRowsOfDifferentLengths) {
  struct Case {
    const char* name;
    std::vector<int> lengths;
    int row, column, key;
    int toRow, toColumn;
  };
  // The column is scaled by target length / current length. From column 4 of 5 to a row of 3 it is
  // 4 × 3 / 5 = 2.4, so 2; from column 2 of 3 up to a row of 5 it is 3.33, which goes up to 4. A
  // half goes to the even number, so 0.5 gives 0 and 1.5 gives 2, and the result is then held to
  // the last column.
  const Case cases[] = {
      {"up to a shorter row: 2.4 rounds to 2", {3, 5}, 1, 4, FocusGrid::kUp, 0, 2},
      {"up to a longer row: 3.33 rounds up to 4", {5, 3}, 1, 2, FocusGrid::kUp, 0, 4},
      {"down to a shorter row: 0.5 halves to even 0", {4, 2}, 0, 1, FocusGrid::kDown, 1, 0},
      {"down: 1.5 halves to 2, clamped to 1", {4, 2}, 0, 3, FocusGrid::kDown, 1, 1},
      {"down to a shorter row: 2.5 halves to 2", {6, 5}, 0, 3, FocusGrid::kDown, 1, 2},
      {"equal rows keep the column", {3, 3}, 0, 2, FocusGrid::kDown, 1, 2},
      {"up from the top row stays", {3, 3}, 0, 1, FocusGrid::kUp, 0, 1},
      {"down from the last row stays", {3, 3}, 1, 1, FocusGrid::kDown, 1, 1},
      {"right", {3}, 0, 1, FocusGrid::kRight, 0, 2},
      {"right at the last column stays", {3}, 0, 2, FocusGrid::kRight, 0, 2},
      {"left", {3}, 0, 1, FocusGrid::kLeft, 0, 0},
      {"left at column 0 stays", {3}, 0, 0, FocusGrid::kLeft, 0, 0},
      {"another key stays", {3}, 0, 1, 97, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> events;
    FocusGrid grid = Grid(c.lengths, &events);
    grid.btnPosIndex = FocusGrid::Index(c.row, c.column);
    grid.KeyDown(c.key);
    EXPECT_EQ(grid.btnPosIndex, FocusGrid::Index(c.toRow, c.toColumn));
    // A real move fires two events, one for the component entered and one for the component left.
    const bool moved = c.row != c.toRow || c.column != c.toColumn;
    EXPECT_EQ(events.size(), moved ? 2u : 0u);  // unchanged position: no focus events
  }
}

TEST(FocusGridTest, AMoveGlidesTheFrameThenRollsOverTheNewAndOutTheOld) {
  std::vector<std::string> events;
  FocusGrid grid = Grid({2, 2}, &events);
  std::vector<input::FocusMove> glides;
  grid.glide = [&](const input::FocusMove& m) { glides.push_back(m); };
  // A new grid starts at row 0, column 0, so the first move leads from id 0 to id 100.
  grid.KeyDown(FocusGrid::kDown);
  ASSERT_EQ(glides.size(), 1u);
  EXPECT_EQ(glides[0].from, 0);
  EXPECT_EQ(glides[0].to, 100);
  EXPECT_EQ(glides[0].start, (input::FocusRect{0, 0, 180, 120}));
  EXPECT_EQ(glides[0].end, (input::FocusRect{0, -150, 180, 120}));
  // The new component is rolled over before the old one is rolled out, so for a moment both are
  // active; handlers that share state depend on this order.
  EXPECT_EQ(events, (std::vector<std::string>{"over 100", "out 0"}));

  events.clear();
  // MoveTo returns whether it acted. A forced move to the current place acts like a real one and
  // fires both events for the same component, which can refresh its look.
  EXPECT_FALSE(grid.MoveTo(FocusGrid::Index(1, 0), false));  // already there
  EXPECT_TRUE(grid.MoveTo(FocusGrid::Index(1, 0), true));    // forced
  EXPECT_EQ(events, (std::vector<std::string>{"over 100", "out 100"}));

  // Targets beyond the rows are lowered onto them.
  grid.MoveTo(FocusGrid::Index(9, 9), false);
  EXPECT_EQ(grid.btnPosIndex, FocusGrid::Index(1, 1));
}

TEST(FocusGridTest, AComponentInSeveralRowsIsFocusedAtItsFirstOccurrence) {
  std::vector<std::string> events;
  FocusGrid grid = Grid({3, 3}, &events);
  grid.buttonList[1][2] = 2;  // the component at row 0, column 2 also ends row 1
  grid.btnPosIndex = FocusGrid::Index(1, 1);
  // The step right leads to row 1, column 2, which holds id 2. The position is then looked up by
  // id from the top, so it ends at row 0, column 2.
  grid.KeyDown(FocusGrid::kRight);
  EXPECT_EQ(grid.btnPosIndex, FocusGrid::Index(0, 2));
}

// Neither key moves the focus. Confirm clicks the component under it, and Back calls only its own
// callback, with no click and no roll events.
TEST(FocusGridTest, ConfirmClicksInPlaceAndBackOnlyGoesBack) {
  std::vector<std::string> events;
  FocusGrid grid = Grid({3}, &events);
  grid.btnPosIndex = FocusGrid::Index(0, 1);
  grid.KeyDown(FocusGrid::kConfirm);
  grid.KeyDown(FocusGrid::kBack);
  EXPECT_EQ(events, (std::vector<std::string>{"click 1", "back"}));
  EXPECT_EQ(grid.btnPosIndex, FocusGrid::Index(0, 1));
}

// The position is checked against the rows before a key is used, so the callbacks never see an id
// that does not exist. A bad position is left as it is, not corrected: column 5 in a row of two
// stays 5 even after Left. Back needs no component and therefore works in each of these states.
TEST(FocusGridTest, KeysWithoutValidRowsAreIgnoredButBackStillWorks) {
  struct Case {
    const char* name;
    std::vector<int> lengths;
    std::int32_t position;
    int key;
  } cases[] = {{"no rows", {}, 0, FocusGrid::kDown},
               {"no rows, confirm", {}, 0, FocusGrid::kConfirm},
               {"column past the row", {2}, FocusGrid::Index(0, 5), FocusGrid::kLeft},
               {"row past the rows", {2}, FocusGrid::Index(3, 0), FocusGrid::kConfirm},
               {"an empty row", {0}, 0, FocusGrid::kRight}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> events;
    FocusGrid grid = Grid(c.lengths, &events);
    grid.btnPosIndex = c.position;
    // The grid must ignore the key quietly, because reading a row or column that is not there
    // would go past the end of a vector.
    EXPECT_NO_THROW(grid.KeyDown(c.key));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(grid.btnPosIndex, c.position);
    grid.KeyDown(FocusGrid::kBack);
    EXPECT_EQ(events, std::vector<std::string>{"back"});
  }
}

}  // namespace
