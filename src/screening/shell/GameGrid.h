// The arithmetic every grid game shares: level tables played R rounds per entry with the hardest
// entry repeating past the end, square cells that fill a fixed height, and the cell identifier
// row + column x 256 that a round's answer and a click are compared in.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace screening {

// One entry of a level table: a grid of `columns` x `rows` cells.
struct LevelEntry {
  int columns = 0;
  int rows = 0;
  int Cells() const { return columns * rows; }
  bool operator==(const LevelEntry&) const = default;
};

// The table as it is played: each entry `repeat` times in a row, in order.
std::vector<LevelEntry> ExpandLevels(std::span<const LevelEntry> config, int repeat);

// The entry of round `level`: its place in `allLevel`, or the last entry once `level` has passed
// the end (a negative level plays the first). An empty table has no grid: {0, 0}.
LevelEntry EntryFor(const std::vector<LevelEntry>& allLevel, int level);

// The identifier of the cell at `row`, `column`.
constexpr std::int32_t CellId(int row, int column) {
  return row + column * 256;
}
// The identifier of the cell a list reports as child `index`; cells are added row by row.
constexpr std::int32_t CellIdOfIndex(int index, int columns) {
  return columns > 0 ? CellId(index / columns, index % columns) : -1;
}
// The child index of cell `id` in a list of `columns` columns.
constexpr int IndexOfCellId(std::int32_t id, int columns) {
  return (id % 256) * columns + id / 256;
}

// Square cells with a fixed gap that fill a fixed height: the side (integer arithmetic) and the
// list's width and height for an entry.
struct SquareGrid {
  int side = 0;
  int width = 0;
  int height = 0;
  bool operator==(const SquareGrid&) const = default;
};
SquareGrid SquareGridFor(LevelEntry entry, int gap = 20, int fill = 720);

}  // namespace screening
