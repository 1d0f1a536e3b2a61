// The optotypes as exact shapes: the tumbling E and the Landolt C drawn at the size and turn they
// are shown, with each pixel's ink the area of the shape inside it, into a picture the testing
// panel's loader copies to the window pixel for pixel. A large picture scaled and turned by the
// renderer would blur and step the edges, and its stroke and gap would not stay a fifth of the
// optotype at every angle.
#pragma once

#include <memory>
#include <vector>

#include "acuity/TestingInfo.h"
#include "gui/Picture.h"
#include "gui/Types.h"

namespace acuity {

// The outline in pixels (x right, y down) of the chart's optotype of height (the E's side, the C's
// outer diameter) `side`, centred on `centre` and turned `degrees` clockwise from the upright
// shape that opens to the right. The E is one polygon of twelve corners, its three bars, two gaps
// and spine each a fifth of its side; the C is the ring (outer radius side/2, stroke side/5) less
// a gap side/5 wide from its centre outwards, with its arcs followed to within a thousandth of a
// pixel. Throws std::invalid_argument for a side that is not positive and finite.
std::vector<std::vector<gui::Vec2>> OptotypeOutline(modeE chart, double side, double degrees,
                                                    gui::Vec2 centre);

// Black ink on white (gui::InkOnWhite) of the optotype centred in a square picture whose side is
// the next whole pixel at or above `side`: transparent around the ink, or, with `whiteGround`, an
// opaque white square (the training games show their E on a white card of its own). Throws as
// OptotypeOutline does.
std::shared_ptr<const gui::Picture> OptotypePicture(modeE chart, double side, double degrees,
                                                    bool whiteGround = false);

}  // namespace acuity
