/*
 * Deals grids of picture pairs and tracks each block from shown through shrinking to gone. The
 * play screen passes its selection to Selected, animates LastPair when a pair is found, and calls
 * ShrinkDone as each block's animation ends. A block's state only moves forward on a given board.
 */
#include "screening/gabor/GaborRules.h"

#include <numeric>

#include "ui/Tools/Tools.h"

namespace GaborTest {

std::vector<screening::LevelEntry> LevelConfig::allLevel;

void LevelConfig::Rebuild() {
  allLevel = screening::ExpandLevels(config, kRepeat);
}

std::vector<int> Deal(int n) {
  if (n <= 0) return {};
  std::vector<int> numbers(static_cast<std::size_t>(n));
  std::iota(numbers.begin(), numbers.end(), 1);
  numbers = ui::Tools::Tools::RandomSort(numbers);
  std::vector<int> pairs;
  pairs.reserve(static_cast<std::size_t>(n));
  // n must be even: 6 cells use the first 3 shuffled numbers twice, while 5 would yield only 4
  // pictures.
  for (int i = 0; i < n / 2; ++i) {
    pairs.push_back(numbers[static_cast<std::size_t>(i)]);
    pairs.push_back(numbers[static_cast<std::size_t>(i)]);
  }
  return ui::Tools::Tools::RandomSort(pairs);
}

std::string PictureItem(int number) {
  return "gabor128_" + std::to_string(number);
}

// states_ is sized from the member, because the parameter has been moved from by then; this relies
// on pictures_ being declared first.
Board::Board(std::vector<int> pictures)
    : pictures_(std::move(pictures)), states_(pictures_.size(), State::Shown) {}

bool Board::Available(int block) const {
  return block >= 0 && block < Size() && states_[static_cast<std::size_t>(block)] == State::Shown;
}

Board::Outcome Board::Selected(const std::vector<int>& blocks) {
  std::vector<int> live;
  for (int b : blocks) {
    if (Available(b)) live.push_back(b);
  }
  if (live.size() < 2) return Outcome::Selecting;
  // Three or more live blocks are a mismatch even when two of them agree.
  if (live.size() == 2 && Picture(live[0]) == Picture(live[1])) {
    pair_ = {live[0], live[1]};
    for (int b : live) states_[static_cast<std::size_t>(b)] = State::Shrinking;
    return Outcome::Pair;
  }
  return Outcome::Mismatch;
}

bool Board::ShrinkDone(int block) {
  if (block < 0 || block >= Size() ||
      states_[static_cast<std::size_t>(block)] != State::Shrinking) {
    return false;
  }
  states_[static_cast<std::size_t>(block)] = State::Gone;
  ++gone_;
  // On a 2 x 2 grid the fourth finished shrink is the one that answers true.
  if (Cleared() && !levelUpGiven_) {
    levelUpGiven_ = true;
    return true;
  }
  return false;
}

}  // namespace GaborTest
