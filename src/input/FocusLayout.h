// Focus rows read from a screen's layout: the focusable components as they stand on the screen
// become rows from the top, each ordered from the left, so the arrow keys go where they point.
#pragma once

#include <vector>

#include "input/FocusGrid.h"

namespace input {

// Groups places (any coordinates with y growing downwards) into rows of indices into `places`.
// Places are taken by their vertical centre from the top; one joins the row being built when
// its centre lies within half the smaller height of the centre of the row's first place. Each
// row is then ordered by the left edge (ties by index). Empty places (no width or height) are
// left out.
std::vector<std::vector<int>> RowsByPlace(const std::vector<FocusRect>& places);

}  // namespace input
