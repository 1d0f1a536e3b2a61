#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "acuity/OptotypeSize.h"
#include "ui/Tools/Screen.h"

namespace acuity {
namespace {

// The screen facts as the host reports them, with only the density changed.
ui::Tools::Screen ScreenWithDpi(float ydpi) {
  ui::Tools::Screen screen;
  screen.ydpi = ydpi;
  return screen;
}

// The UI root is 1080 units high whatever the window, so one unit is (window height / 1080)
// pixels. The optotype's height in window pixels must be the physical size on every display.
TEST(OptotypeSizeTest, RenderedHeightIsPhysicalOnEveryWindowAndDensity) {
  struct Window {
    int width, height;
  };
  const Window windows[] = {{1920, 1080}, {2400, 1080}, {1280, 720}, {2560, 1440}};
  const float dpis[] = {96, 160, 326, 480};
  struct Line {
    int line;
    double sizeAt5m;  // millimetres
  };
  const Line lines[] = {{0, 72.72}, {7, 14.51}, {13, 3.64}};
  struct Distance {
    const char* name;
    float magnification;
  };
  const Distance distances[] = {{"D0", 0.1f}, {"D3", 0.6f}};

  for (const Window& window : windows) {
    const float rootScale = window.height / 1080.0f;
    for (float dpi : dpis) {
      for (const Line& line : lines) {
        for (const Distance& distance : distances) {
          const double mm = distance.magnification * line.sizeAt5m;
          const double expectedPixels = mm * dpi / 25.4;
          const float units = OptotypeSide(line.line, distance.magnification, dpi, rootScale);
          EXPECT_NEAR(units * rootScale, expectedPixels, 0.5)
              << window.width << "x" << window.height << " at " << dpi << " dpi, line " << line.line
              << " at " << distance.name;
          // The same through the screen facts, whose GetMMY answers pixels.
          const float viaScreen =
              OptotypeSide(ScreenWithDpi(dpi), line.line, distance.magnification, rootScale);
          EXPECT_NEAR(viaScreen * rootScale, expectedPixels, 0.5)
              << window.width << "x" << window.height << " at " << dpi << " dpi, line " << line.line
              << " at " << distance.name << " through the screen facts";
        }
      }
    }
  }
}

TEST(OptotypeSizeTest, OnTheReferenceCanvasUnitsArePixels) {
  // 0.1 x 72.72 = 7.272 mm and 0.6 x 3.64 = 2.184 mm at 480 dpi.
  EXPECT_NEAR(OptotypeSide(0, 0.1f, 480, 1.0f), 137.4, 0.05);
  EXPECT_NEAR(OptotypeSide(13, 0.6f, 480, 1.0f), 41.3, 0.05);
  EXPECT_NEAR(MillimetresToPixels(25.4f, 326), 326, 1e-3);
  // A zero factor (an unknown distance) gives a zero-size optotype, not an error.
  EXPECT_EQ(OptotypeSide(5, 0.0f, 480, 1.0f), 0.0f);
}

TEST(OptotypeSizeTest, BadMeasuresAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    float mm, ydpi, scale;
  };
  const Row rows[] = {{1, 0, 1},    {1, -160, 1},  {1, nan, 1},  {1, 160, 0},
                      {1, 160, -1}, {1, 160, inf}, {-1, 160, 1}, {nan, 160, 1}};
  for (const Row& row : rows) {
    EXPECT_THROW(MillimetresToUiUnits(row.mm, row.ydpi, row.scale), std::invalid_argument)
        << row.mm << " mm, " << row.ydpi << " dpi, scale " << row.scale;
  }
  EXPECT_THROW(OptotypeSide(14, 0.1f, 160, 1), std::out_of_range);
  EXPECT_THROW(PixelsToUiUnits(10, 0), std::invalid_argument);
  EXPECT_THROW(PixelsToUiUnits(-1, 1), std::invalid_argument);
}

// The best line a display draws faithfully: the stroke (a fifth of the optotype) spans at least
// 1.5 pixels.
TEST(OptotypeSizeTest, FaithfulTopLineFollowsDensityAndDistance) {
  struct Row {
    float magnification, ydpi;
    int top;
  };
  for (const Row r : {Row{0.1f, 96, 5}, Row{0.1f, 326, 10}, Row{0.2f, 96, 8}, Row{0.6f, 96, 13},
                      Row{0.1f, 10, -1}}) {
    EXPECT_EQ(FaithfulTopLine(r.magnification, r.ydpi), r.top) << r.magnification << " " << r.ydpi;
    if (r.top >= 0) {
      const float stroke =
          MillimetresToPixels(OptotypeMillimetres(r.top, r.magnification), r.ydpi) / 5;
      EXPECT_GE(stroke, kFaithfulStrokePixels);
    }
    if (r.top >= 0 && r.top < 13) {
      const float next =
          MillimetresToPixels(OptotypeMillimetres(r.top + 1, r.magnification), r.ydpi) / 5;
      EXPECT_LT(next, kFaithfulStrokePixels);
    }
  }
}

}  // namespace
}  // namespace acuity
