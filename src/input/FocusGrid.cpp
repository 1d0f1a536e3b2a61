/*
 * Moves the focus over rows of components that may differ in length. A position packs row and
 * column into one integer, and btnPosIndex holds the current one. KeyDown handles back and
 * confirm, asks Target for the next position and hands it to MoveTo, which runs the callbacks and
 * then stores the position. Clamp pulls a position into the rows, whereas Focused throws when the
 * current one lies outside.
 */
#include "input/FocusGrid.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/Log.h"

namespace input {

// The row is limited first, then the column by that row's length: with rows of 3 and 2 cells, row
// 5 column 2 becomes row 1 column 1.
std::pair<int, int> FocusGrid::Clamp(std::int32_t index) const {
  if (buttonList.empty()) throw std::out_of_range("focus: no rows");
  if (index < 0) throw std::out_of_range("focus: negative position");
  const int row = std::min(RowOf(index), static_cast<int>(buttonList.size()) - 1);
  const auto& cells = buttonList[static_cast<std::size_t>(row)];
  if (cells.empty()) throw std::out_of_range("focus: empty row");
  const int column = std::min(ColumnOf(index), static_cast<int>(cells.size()) - 1);
  return {row, column};
}

int FocusGrid::At(std::int32_t index) const {
  auto [row, column] = Clamp(index);
  return buttonList[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// A component may fill several cells; the first one in row order stands for it, so the focus has
// one position per component.
std::int32_t FocusGrid::Canonical(int id) const {
  for (std::size_t r = 0; r < buttonList.size(); ++r) {
    for (std::size_t c = 0; c < buttonList[r].size(); ++c) {
      if (buttonList[r][c] == id) return Index(static_cast<int>(r), static_cast<int>(c));
    }
  }
  throw std::out_of_range("focus: component not in the rows");
}

int FocusGrid::Focused() const {
  const int row = RowOf(btnPosIndex);
  const int column = ColumnOf(btnPosIndex);
  // The order matters: the row must be known to exist before its length is read.
  if (btnPosIndex < 0 || row >= static_cast<int>(buttonList.size()) ||
      column >= static_cast<int>(buttonList[static_cast<std::size_t>(row)].size())) {
    throw std::out_of_range("focus: position outside the rows");
  }
  return buttonList[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

std::int32_t FocusGrid::Target(int key) const {
  Focused();  // the position must lie inside the rows
  const int r = RowOf(btnPosIndex);
  const int c = ColumnOf(btnPosIndex);
  const int rows = static_cast<int>(buttonList.size());
  const int n = static_cast<int>(buttonList[static_cast<std::size_t>(r)].size());

  // The column in a neighbouring row: proportional, in single precision; rounded half to even
  // towards a shorter row and up towards a row at least as long.
  const auto across = [&](int toRow) {
    const int m = static_cast<int>(buttonList[static_cast<std::size_t>(toRow)].size());
    // Column 1 of 2 towards a row of 3 scales to 1.5 and rounds up to 2; column 1 of 4 towards a
    // row of 2 scales to 0.5 and rounds to 0.
    const float scaled = static_cast<float>(c) / static_cast<float>(n) * static_cast<float>(m);
    int column = static_cast<int>(m < n ? std::nearbyint(scaled) : std::ceil(scaled));
    // Rounding can pass the end: column 3 of 4 towards a row of 2 gives 1.5, rounds to 2 and is
    // cut to 1.
    if (column >= m) column = m - 1;
    return Index(toRow, column);
  };

  switch (key) {
    case kUp:
      return r == 0 ? btnPosIndex : across(r - 1);
    case kDown:
      return r == rows - 1 ? btnPosIndex : across(r + 1);
    case kRight:
      return c < n - 1 ? Index(r, c + 1) : btnPosIndex;
    case kLeft:
      return c > 0 ? Index(r, c - 1) : btnPosIndex;
    default:
      return btnPosIndex;
  }
}

bool FocusGrid::HoldsPosition() const {
  const int row = RowOf(btnPosIndex);
  return btnPosIndex >= 0 && row < static_cast<int>(buttonList.size()) &&
         ColumnOf(btnPosIndex) < static_cast<int>(buttonList[static_cast<std::size_t>(row)].size());
}

void FocusGrid::KeyDown(int key) {
  // Back comes before the position check, so it works even with no rows.
  if (key == kBack) {
    if (back) back();
    return;
  }
  // A key before the screen has filled its rows, or after it changed them under the focus,
  // has nothing to act on.
  if (!HoldsPosition()) {
    engine::Log::Info("focus: key " + std::to_string(key) + " ignored, position " +
                      std::to_string(btnPosIndex) + " is not in the " +
                      std::to_string(buttonList.size()) + " rows");
    return;
  }
  if (key == kConfirm) {
    const int id = Focused();
    if (click) click(id);
  }
  // Confirm also arrives here; Target returns the current position for keys that are not
  // directions.
  MoveTo(Target(key), false);
}

std::optional<FocusMove> FocusGrid::MoveTo(std::int32_t index, bool limited) {
  const int target = At(index);
  const std::int32_t canonical = Canonical(target);
  // Passing limited as true runs the callbacks even when the position is unchanged.
  if (canonical == btnPosIndex && !limited) return std::nullopt;

  FocusMove move;
  move.from = At(btnPosIndex);
  move.to = target;
  if (placeOf) {
    move.start = placeOf(move.from);
    move.end = placeOf(move.to);
  }
  move.index = canonical;
  if (glide) glide(move);
  if (rollOver) rollOver(move.to);
  if (rollOut) rollOut(move.from);
  // Set after the callbacks, so while they run btnPosIndex is still the old position.
  btnPosIndex = canonical;
  return move;
}

}  // namespace input
