/*
 * Builds the rounds of the colour game. NewRound takes the grid from the expanded level list,
 * draws a base colour, derives the odd one through GetDifferenceColor and draws the answer cell.
 * The colours get harder to tell apart through Difference, which shrinks as the level rises.
 */
#include "screening/color/ColorRules.h"

#include "engine/Random.h"

namespace ColorTest {

std::vector<screening::LevelEntry> LevelConfig::allLevel;

void LevelConfig::Rebuild() {
  allLevel = screening::ExpandLevels(config, kRepeat);
}

float Difference(std::int32_t level) {
  // Level 1 gives 30 steps, a difference of 0.1875; level 29 gives 2 steps, and from level 30 on
  // it is 1, or 0.00625.
  const std::int32_t steps = level < 30 ? 31 - level : 1;
  const float d = static_cast<float>(steps) / 160.0f;
  return d < 0.99f ? d : 0.99f;
}

namespace {

float Move(float base, float d, bool up) {
  // Whichever way was drawn, a channel that would leave [0, 1] goes the other way.
  if (up && base + d > 1.0f) up = false;
  if (!up && base - d < 0.0f) up = true;
  return up ? base + d : base - d;
}

}  // namespace

Rgb GetDifferenceColor(const Rgb& fastColor, std::int32_t level) {
  const float d = Difference(level);
  const bool upR = engine::Random::Value() > 0.5f;
  const bool upG = engine::Random::Value() > 0.5f;
  const bool upB = engine::Random::Value() > 0.5f;
  return {Move(fastColor.r, d, upR), Move(fastColor.g, d, upG), Move(fastColor.b, d, upB)};
}

Round NewRound(std::int32_t level) {
  // A round may be asked for before any Rebuild, so the list is filled here on first use.
  if (LevelConfig::allLevel.empty()) LevelConfig::Rebuild();
  Round round;
  round.entry = screening::EntryFor(LevelConfig::allLevel, level);
  round.grid = screening::SquareGridFor(round.entry, interval);
  round.base.r = engine::Random::Value();
  round.base.g = engine::Random::Value();
  round.base.b = engine::Random::Value();
  round.odd = GetDifferenceColor(round.base, level);
  const int column = engine::Random::Range(0, round.entry.columns);
  const int row = engine::Random::Range(0, round.entry.rows);
  // Row 1 and column 1 give the id 1 + 1 x 256 = 257.
  round.setColor = screening::CellId(row, column);
  return round;
}

}  // namespace ColorTest
