// The rules of the letter game: a grid of one letter with a single look-alike among them; the
// letter pair changes every round and never repeats the round before's, the grid grows every two
// rounds. Plain logic over the runtime's generator.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screening/shell/GameGrid.h"

namespace DistinguishTest {

struct LevelConfig {
  static constexpr int kRepeat = 2;
  static constexpr std::array<screening::LevelEntry, 6> config = {
      {{3, 1}, {4, 1}, {4, 2}, {5, 2}, {4, 4}, {5, 3}}};
  // The look-alike pairs, index 0 to 10.
  static constexpr std::array<std::array<char, 2>, 11> similarList = {{{'E', 'F'},
                                                                       {'L', 'I'},
                                                                       {'D', 'B'},
                                                                       {'Q', 'O'},
                                                                       {'O', 'C'},
                                                                       {'Q', 'C'},
                                                                       {'U', 'V'},
                                                                       {'V', 'W'},
                                                                       {'U', 'W'},
                                                                       {'Y', 'X'},
                                                                       {'N', 'M'}}};
  static std::vector<screening::LevelEntry> allLevel;
  static void Rebuild();
};

inline constexpr int interval = 50;
// The first round allows 15 seconds, every later one 30.
inline constexpr int kFirstRoundSeconds = 15;
inline constexpr int kRoundSeconds = 30;

// The side of a square cell so that `columns` x `rows` cells with the gap fit in width x height.
double CellSide(double width, double height, screening::LevelEntry entry);

// The package item of a letter picture: "text_" and the capital letter.
std::string LetterItem(char letter);

struct Round {
  screening::LevelEntry entry;
  int pairIndex = 0;  // into similarList; the next round's `lastRandomNum`
  char common = 'E';  // the letter of every other cell
  char odd = 'F';     // the letter of the answer cell
  std::int32_t setColor = 0;
};

// Draws round `level`: a pair different from `lastRandomNum`, which of its letters is common,
// then the answer's column and row.
Round NewRound(std::int32_t level, int lastRandomNum);

}  // namespace DistinguishTest
