/*
 * Repeats the level table, looks up a round's entry and sizes its square cells, using plain
 * integers and no screen state.
 */
#include "screening/shell/GameGrid.h"

namespace screening {

std::vector<LevelEntry> ExpandLevels(std::span<const LevelEntry> config, int repeat) {
  std::vector<LevelEntry> all;
  all.reserve(config.size() * static_cast<std::size_t>(repeat > 0 ? repeat : 0));
  for (const LevelEntry& entry : config) {
    for (int i = 0; i < repeat; ++i) all.push_back(entry);
  }
  return all;
}

LevelEntry EntryFor(const std::vector<LevelEntry>& allLevel, int level) {
  if (allLevel.empty()) return {};
  if (level < 0) return allLevel.front();
  if (static_cast<std::size_t>(level) >= allLevel.size()) return allLevel.back();
  return allLevel[static_cast<std::size_t>(level)];
}

SquareGrid SquareGridFor(LevelEntry entry, int gap, int fill) {
  if (entry.columns <= 0 || entry.rows <= 0) return {};
  SquareGrid g;
  // One gap per row is taken off, though only rows - 1 are drawn: 4 x 3 with the defaults gives a
  // side of (720 - 60) / 3 = 220, a width of 940 and a height of 700.
  g.side = (fill - gap * entry.rows) / entry.rows;
  g.width = entry.columns * (g.side + gap) - gap;
  g.height = entry.rows * (g.side + gap) - gap;
  return g;
}

}  // namespace screening
