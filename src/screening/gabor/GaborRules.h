// The rules of the pair-matching game: every picture of a grid occurs exactly twice; two selected
// blocks with the same picture shrink away, and the level is cleared once every block has gone.
// Plain logic; the play screen shows the board, runs the shrink and reports what is selected.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screening/shell/GameGrid.h"

namespace GaborTest {

struct LevelConfig {
  static constexpr int kRepeat = 3;
  static constexpr std::array<screening::LevelEntry, 9> config = {
      {{2, 2}, {3, 2}, {4, 2}, {5, 2}, {4, 3}, {4, 4}, {6, 3}, {5, 4}, {6, 4}}};
  static std::vector<screening::LevelEntry> allLevel;
  static void Rebuild();
};

inline constexpr int interval = 20;
inline constexpr int timeMax = 30;
// Seconds a matched pair takes to shrink away.
inline constexpr double kShrinkSeconds = 0.4;

// The pictures of an n-cell grid, block by block: n / 2 numbers drawn from 1..n, each twice, in a
// random order (both shuffles from the runtime's generator).
std::vector<int> Deal(int n);

// The package item of picture `number`: "gabor128_" and the number in decimal.
std::string PictureItem(int number);

class Board {
 public:
  enum class Outcome {
    Selecting,  // fewer than two blocks are selected: nothing happens yet
    Mismatch,   // two or more selected, not a pair: every selected block is deselected
    Pair,       // two blocks with one picture: they start to shrink
  };

  // A board of `pictures`, block by block.
  explicit Board(std::vector<int> pictures);

  // The blocks selected after a click, in child order. A block that is already shrinking or gone
  // cannot take part: it is ignored, so it can never clear a second time.
  Outcome Selected(const std::vector<int>& blocks);
  // The two blocks of the last Pair.
  const std::array<int, 2>& LastPair() const { return pair_; }

  // A block's shrink has finished. Answers true exactly once per board: when the last block of
  // the grid has gone. A block that was not shrinking changes nothing.
  bool ShrinkDone(int block);

  int Picture(int block) const { return pictures_.at(static_cast<std::size_t>(block)); }
  bool Available(int block) const;
  int Size() const { return static_cast<int>(pictures_.size()); }
  bool Cleared() const { return gone_ == Size(); }

 private:
  enum class State { Shown, Shrinking, Gone };
  std::vector<int> pictures_;
  std::vector<State> states_;
  std::array<int, 2> pair_{-1, -1};
  int gone_ = 0;
  bool levelUpGiven_ = false;
};

}  // namespace GaborTest
