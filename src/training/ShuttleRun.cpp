/*
 * Keeps the state of a run: OnClick moves nowIndex through the grid and level through config, Tick
 * runs the time down, and either can set over, after which clicks count as wrong.
 */
#include "training/ShuttleRun.h"

#include <numeric>

#include "ui/Tools/Tools.h"

namespace training {

std::int32_t ShuttleRun::GridSize(std::int32_t level) {
  if (level < 0) level = 0;
  if (level >= static_cast<std::int32_t>(config.size()))
    level = static_cast<std::int32_t>(config.size()) - 1;
  return config[static_cast<std::size_t>(level)];
}

std::int32_t ShuttleRun::FontSize(std::int32_t n) {
  if (n <= 0) return 0;
  // For n = 7 this is 3 / 7 x 200 = 85.7, cut to 85.
  return static_cast<std::int32_t>(static_cast<double>(config[0]) / n * 200);
}

std::int32_t ShuttleRun::GradePage(std::int32_t level) {
  if (level <= 1) return 3;
  if (level == 2) return 2;
  if (level == 3) return 1;
  return 0;
}

void ShuttleRun::NewGrid() {
  const std::int32_t side = n();
  std::vector<std::int32_t> ordered(static_cast<std::size_t>(side * side));
  std::iota(ordered.begin(), ordered.end(), 1);
  numbers = ui::Tools::Tools::RandomSort(ordered);
  nowIndex = 1;
}

ShuttleRun::Click ShuttleRun::OnClick(std::int32_t number) {
  if (over || number != nowIndex) return Click::Wrong;
  ++nowIndex;
  const std::int32_t side = n();
  if (nowIndex <= side * side) return Click::Right;
  nowIndex = 1;
  // level goes up before NewGrid, which takes its size from it; after the last config entry no new
  // grid is made.
  ++level;
  if (level >= static_cast<std::int32_t>(config.size())) {
    over = true;
    return Click::Finished;
  }
  NewGrid();
  return Click::GridDone;
}

bool ShuttleRun::Tick() {
  if (over) return true;
  --time;
  if (time <= 0) over = true;
  return over;
}

}  // namespace training
