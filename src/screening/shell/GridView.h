// Lays out a round's cells in a grid list: the column count and gaps, `Cells()` items from the
// list's pool added row by row and sized side x side, the list sized to the grid and centred on a
// point of its parent, so every grid size sits in the middle of the play area.
#pragma once

#include <cstdint>
#include <functional>

#include "screening/shell/GameGrid.h"

namespace gui {
class GList;
class GObject;
}  // namespace gui

namespace screening {

// `fill(k, cell)` dresses cell k (child index k: row k / columns, column k % columns).
void FillGrid(gui::GList& list, LevelEntry entry, double side, double gap, double centreX,
              double centreY, const std::function<void(int k, gui::GObject& cell)>& fill);

// A Color as the toolkit stores it: RGBA bytes, each channel rounded from 0..1 (clamped).
unsigned ColorBytes(float r, float g, float b);

}  // namespace screening

namespace gui {
class GTextField;
class GLoader;
}  // namespace gui

namespace screening {
// The tip line and the badge of a grid game's result screen, chosen by the run's result.
void ShowResultLook(gui::GTextField* tips, gui::GLoader* badge, std::int32_t level);
}  // namespace screening
