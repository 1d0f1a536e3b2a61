// The rules of one Shuttle run (a Schulte table), without a screen: grids of 3x3 up to 9x9
// clicked in ascending order, one 180-second clock for the whole game, and its grade.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace training {

class ShuttleRun {
 public:
  static constexpr std::int32_t timeMax = 180;
  static constexpr std::array<std::int32_t, 23> config = {3, 4, 5, 6, 7, 8, 9, 9, 9, 9, 9, 9,
                                                          9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};

  // The grid side of a level; the last entry's past the end.
  static std::int32_t GridSize(std::int32_t level);
  // The cells' font size for a grid of side n: the integer part of config[0] / n x 200.
  static std::int32_t FontSize(std::int32_t n);
  // The grade page for a number of finished grids: 0 or 1 -> 3, 2 -> 2, 3 -> 1, 4 or more -> 0.
  static std::int32_t GradePage(std::int32_t level);
  // The cell shade (page of its controller `type`) at row r, column c: a chequerboard.
  static std::int32_t CellShade(std::int32_t r, std::int32_t c) { return (r + c) % 2; }

  std::int32_t level = 0;
  std::int32_t time = timeMax;
  std::int32_t nowIndex = 1;
  bool over = false;
  // The numbers of the current grid, row by row.
  std::vector<std::int32_t> numbers;

  std::int32_t n() const { return GridSize(level); }

  // Lays out a new grid for the current level: 1..n^2 in random order.
  void NewGrid();

  enum class Click { Wrong, Right, GridDone, Finished };
  // A click on the cell showing `number`.
  Click OnClick(std::int32_t number);

  // One clock step: time - 1; true when the game is over by time.
  bool Tick();
};

}  // namespace training
