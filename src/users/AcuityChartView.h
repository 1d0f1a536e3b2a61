// Draws the chart of both eyes over time into a component of the history panel: the 5-point
// scale from 4.0 to 5.3 upwards, the test days left to right, the right eye in orange and the
// left eye in blue, with a legend.
#pragma once

#include "users/AcuityReport.h"

namespace gui {
class GComponent;
}

namespace users {

class AcuityChartView {
 public:
  // Replaces everything but the box's first child (its background) with the chart.
  static void Draw(gui::GComponent* box, const ChartSeries& series);
};

}  // namespace users
