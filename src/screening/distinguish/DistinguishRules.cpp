/*
 * Draws the letter game's rounds from a level table shared by all runs, and works out how large
 * the cells may be. NewRound fills the table itself if Rebuild has not run yet.
 */
#include "screening/distinguish/DistinguishRules.h"

#include <algorithm>

#include "engine/Random.h"

namespace DistinguishTest {

std::vector<screening::LevelEntry> LevelConfig::allLevel;

void LevelConfig::Rebuild() {
  allLevel = screening::ExpandLevels(config, kRepeat);
}

// The gaps lie only between cells, so 5 columns have 4 gaps of 50: a 1000 x 600 board with 5 x 2
// cells allows 160 across and 275 down, and the smaller, 160, is used. An empty grid gives 0.
double CellSide(double width, double height, screening::LevelEntry entry) {
  if (entry.columns <= 0 || entry.rows <= 0) return 0;
  const double across = (width - (interval * entry.columns - interval)) / entry.columns;
  const double down = (height - (interval * entry.rows - interval)) / entry.rows;
  return std::min(across, down);
}

std::string LetterItem(char letter) {
  return std::string("text_") + letter;
}

Round NewRound(std::int32_t level, int lastRandomNum) {
  if (LevelConfig::allLevel.empty()) LevelConfig::Rebuild();
  Round round;
  round.entry = screening::EntryFor(LevelConfig::allLevel, level);
  const int pairs = static_cast<int>(LevelConfig::similarList.size());
  // Drawn again until it differs from the last pair; a lastRandomNum outside 0 to 10 rules nothing
  // out.
  int pick = engine::Random::Range(0, pairs);
  while (pick == lastRandomNum) pick = engine::Random::Range(0, pairs);
  round.pairIndex = pick;
  // With c as 0 or 1, 1 - c is the pair's other letter: pick 0 and c 1 make F common and E odd.
  const int c = engine::Random::Range(0, 2);
  round.common = LevelConfig::similarList[pick][c];
  round.odd = LevelConfig::similarList[pick][1 - c];
  const int column = engine::Random::Range(0, round.entry.columns);
  const int row = engine::Random::Range(0, round.entry.rows);
  round.setColor = screening::CellId(row, column);
  return round;
}

}  // namespace DistinguishTest
