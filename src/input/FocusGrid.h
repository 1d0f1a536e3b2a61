// The focus movement of a remote-driven screen: focusable components in rows, one of them
// focused, moved by the arrow keys (the column mapped proportionally between rows of different
// lengths) and clicked by confirm. The screen controller supplies what a component is and does:
// its place for the highlight frame, its click, its roll-over and roll-out looks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace input {

// A component's place and size in the coordinates of the highlight frame's parent (a component
// inside a list includes the list's position and its scrolled offset).
struct FocusRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  bool operator==(const FocusRect&) const = default;
};

// One completed focus move: from the old component to the new one, at the canonical position.
struct FocusMove {
  int from = 0;
  int to = 0;
  FocusRect start;
  FocusRect end;
  std::int32_t index = 0;
};

class FocusGrid {
 public:
  static constexpr int kConfirm = 13;
  static constexpr int kBack = 27;
  static constexpr int kUp = 273;
  static constexpr int kDown = 274;
  static constexpr int kRight = 275;
  static constexpr int kLeft = 276;
  // The glide of the highlight frame, quadratic ease-out.
  static constexpr float kGlideSeconds = 0.3f;

  // Rows from the top, each a list of component ids from the left; an id may appear in several
  // rows.
  std::vector<std::vector<int>> buttonList;
  // Row + 16 × column.
  std::int32_t btnPosIndex = 0;

  // What the screen does with its components.
  std::function<FocusRect(int id)> placeOf;
  std::function<void(int id)> click;            // confirm on the focused component
  std::function<void()> back;                   // the back key
  std::function<void(int id)> rollOver;         // gains the focus look
  std::function<void(int id)> rollOut;          // loses it
  std::function<void(const FocusMove&)> glide;  // animate the frame from start to end

  // One key from the key monitor. A key other than back is ignored (and logged) while the rows
  // are empty or the position lies outside them.
  void KeyDown(int key);
  // The position names a component of the rows.
  bool HoldsPosition() const;

  // The position an arrow key leads to from btnPosIndex (the position itself for other keys).
  std::int32_t Target(int key) const;

  // Moves the focus to `index` (clamped to the rows, then to the first occurrence of the
  // component there). Nothing happens when that is the current position and `limited` is false;
  // otherwise the frame glides, the new component rolls over, the old one rolls out, and the
  // move is returned.
  std::optional<FocusMove> MoveTo(std::int32_t index, bool limited);

  // The component at the focus.
  int Focused() const;

  static std::int32_t Index(int row, int column) { return row + 16 * column; }
  static int RowOf(std::int32_t index) { return index % 16; }
  static int ColumnOf(std::int32_t index) { return index / 16; }

 private:
  // (row, column) of `index` lowered onto the rows.
  std::pair<int, int> Clamp(std::int32_t index) const;
  int At(std::int32_t index) const;
  std::int32_t Canonical(int id) const;
};

}  // namespace input
