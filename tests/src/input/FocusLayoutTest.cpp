// Focus rows read from where the components stand.
#include <gtest/gtest.h>

#include <vector>

#include "input/FocusLayout.h"

namespace {

using input::FocusRect;
using input::RowsByPlace;
using Rows = std::vector<std::vector<int>>;

TEST(FocusLayoutTest, PlacesGroupIntoRowsFromTheTopEachFromTheLeft) {
  struct Case {
    const char* what;
    std::vector<FocusRect> places;
    Rows rows;
  };
  const Case cases[] = {
      {"a row of three given out of order",
       {{300, 10, 80, 40}, {10, 12, 80, 40}, {150, 8, 80, 40}},
       {{1, 2, 0}}},
      {"a close button above a row of five (the self-test menu)",
       {{40, 20, 60, 60},
        {100, 300, 200, 300},
        {350, 300, 200, 300},
        {600, 300, 200, 300},
        {850, 300, 200, 300},
        {1100, 300, 200, 300}},
       {{0}, {1, 2, 3, 4, 5}}},
      {"a grid of 2 x 3 cells, slightly uneven",
       {{0, 0, 100, 100},
        {110, 4, 100, 100},
        {220, -3, 100, 100},
        {0, 110, 100, 100},
        {110, 115, 100, 100},
        {220, 108, 100, 100}},
       {{0, 1, 2}, {3, 4, 5}}},
      // A small button half-way down a tall card's side is not in the card's row: the centres
      // lie further apart than half the smaller height.
      {"a tall card beside two small buttons stacked",
       {{0, 0, 300, 400}, {320, 20, 100, 60}, {320, 320, 100, 60}},
       {{1}, {0}, {2}}},
      {"small buttons at the height of a tall card's middle join it",
       {{0, 0, 300, 400}, {320, 180, 100, 60}},
       {{0, 1}}},
      {"empty places are left out", {{0, 0, 0, 40}, {10, 0, 50, 40}, {70, 0, 50, 0}}, {{1}}},
      {"nothing to focus", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(RowsByPlace(c.places), c.rows) << c.what;
}

}  // namespace
