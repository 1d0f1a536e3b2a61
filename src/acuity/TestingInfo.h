// The acuity test's set-up answers and results, passed by copy from panel to panel:
// chart type, glasses, viewing distance, the size factor and both eyes' line indexes.
#pragma once

#include <cstdint>

namespace acuity {

// Chart type; the value is the page of the chart panel's `mode` controller.
enum class modeE : std::int32_t { E = 0, C = 1 };

// Whether glasses are worn; the value is the page of the glasses panel's controller.
enum class glassesE : std::int32_t { Y = 0, N = 1 };

// Viewing distance; the value is the page of the distance panel's controller.
enum class distanceE : std::int32_t { D0 = 0, D1 = 1, D2 = 2, D3 = 3 };

// How a line is passed. Quick: one right answer passes a line, two misses in a row end the eye.
// Careful: five optotypes per line, passed at three right, the eye ending at the first line not
// passed. Shown on the result panel, never stored.
enum class TestRule : std::int32_t { Quick = 0, Careful = 1 };

struct TestingInfo {
  modeE mode = modeE::E;
  glassesE glasses = glassesE::Y;
  distanceE distance = distanceE::D0;
  float magnification = 0.0f;
  std::int32_t right = 0;
  std::int32_t left = 0;
  TestRule rule = TestRule::Quick;

  bool operator==(const TestingInfo&) const = default;
};

// What the testing panel hands to the result panel once both eyes are done.
struct TestOverInfo {
  std::int32_t correctLeftNum = 0;
  std::int32_t errorLeftNum = 0;
  std::int32_t correctRightNum = 0;
  std::int32_t errorRightNum = 0;
  TestingInfo info;

  bool operator==(const TestOverInfo&) const = default;
};

}  // namespace acuity
