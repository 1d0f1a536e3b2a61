// The full-screen blur's parameters. The UI toolkit draws the blur when it is enabled and the
// radius is above 0; the application animates the radius and the fast-filter level.
#pragma once

namespace engine {

struct BlurEffect {
  bool enabled = false;
  float radius = 0;
  int fastFilter = 1;  // 1 = finest; higher levels downsample more for speed

  // The one effect of the program's camera.
  static BlurEffect& Main();
};

}  // namespace engine
