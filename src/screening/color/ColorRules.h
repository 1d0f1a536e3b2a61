// The rules of the colour game: the grid grows every three rounds, one cell differs from the rest
// by a colour difference that shrinks with every square found. Plain logic; the play screen only
// shows a round and reports the clicked cell.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "screening/shell/GameGrid.h"

namespace ColorTest {

struct LevelConfig {
  static constexpr int kRepeat = 3;
  static constexpr std::array<screening::LevelEntry, 4> config = {{{2, 2}, {4, 2}, {5, 3}, {7, 3}}};
  // Rebuilt from `config` each time a play screen starts.
  static std::vector<screening::LevelEntry> allLevel;
  static void Rebuild();
};

// Red, green and blue in 0..1; the alpha is always 1.
struct Rgb {
  float r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The colour difference of round `level`: (31 - level) / 160 in single precision, held at its
// round-30 value 1/160 from there on, so the odd cell never vanishes into the others.
float Difference(std::int32_t level);

// The odd cell's colour: each channel moves by the full difference, up or down as a draw of the
// runtime's generator says, but always in the direction that stays inside [0, 1], so no channel is
// clipped and the shown difference is never smaller than `Difference(level)`.
Rgb GetDifferenceColor(const Rgb& fastColor, std::int32_t level);

// One round: its grid, the two colours and the answer cell (row + column x 256).
struct Round {
  screening::LevelEntry entry;
  screening::SquareGrid grid;
  Rgb base;
  Rgb odd;
  std::int32_t setColor = 0;
};

// Draws round `level` from the runtime's generator, in the fixed order: base red, green, blue;
// the three directions; the answer's column, then its row.
Round NewRound(std::int32_t level);

// The seconds a round allows.
inline constexpr int kRoundSeconds = 30;
// The grid gap.
inline constexpr int interval = 20;

}  // namespace ColorTest
