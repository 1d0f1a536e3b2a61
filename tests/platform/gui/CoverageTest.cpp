// Exact area coverage of polygons against areas worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "gui/Coverage.h"
#include "gui/Picture.h"

namespace {

std::vector<float> Cover(int w, int h, const std::vector<gui::Vec2>& polygon) {
  gui::CoverageRaster raster(w, h);
  raster.AddPolygon(polygon);
  return raster.Coverage();
}

TEST(Coverage, EachPixelGetsTheAreaInsideIt) {
  struct Case {
    const char* name;
    int w, h;
    std::vector<gui::Vec2> polygon;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {"a rectangle off the grid",
       3,
       2,
       {{0.25, 0.5}, {2.75, 0.5}, {2.75, 1.5}, {0.25, 1.5}},
       {0.375f, 0.5f, 0.375f, 0.375f, 0.5f, 0.375f}},
      {"the same wound the other way",
       3,
       2,
       {{0.25, 0.5}, {0.25, 1.5}, {2.75, 1.5}, {2.75, 0.5}},
       {0.375f, 0.5f, 0.375f, 0.375f, 0.5f, 0.375f}},
      // The diagonal halves the pixels it crosses; below it the pixels are full.
      {"a right triangle", 2, 2, {{0, 0}, {2, 2}, {0, 2}}, {0.5f, 0.0f, 1.0f, 0.5f}},
      // A diagonal inside one pixel: x from 0.2 to 0.8 as y goes 0 to 1, area left of it.
      {"a slanted edge inside a pixel", 2, 1, {{0, 0}, {0.2, 0}, {0.8, 1}, {0, 1}}, {0.5f, 0.0f}},
      // A diamond about (2, 2) of half-diagonal 1: each of the four middle pixels holds a quarter.
      {"a diamond",
       4,
       4,
       {{2, 1}, {3, 2}, {2, 3}, {1, 2}},
       {0, 0, 0, 0, 0, 0.5f, 0.5f, 0, 0, 0.5f, 0.5f, 0, 0, 0, 0, 0}},
      // Parts beyond the grid on every side are cut off.
      {"a square larger than the grid", 2, 2, {{-3, -3}, {5, -3}, {5, 5}, {-3, 5}}, {1, 1, 1, 1}},
      {"a rectangle half beyond the left",
       2,
       1,
       {{-1, 0}, {0.5, 0}, {0.5, 1}, {-1, 1}},
       {0.5f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> got = Cover(c.w, c.h, c.polygon);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-6) << i;
  }
  EXPECT_THROW(gui::CoverageRaster(0, 3), std::invalid_argument);
  EXPECT_THROW(gui::MakePicture(2, 2, std::vector<std::uint32_t>(3)), std::invalid_argument);
}

TEST(Coverage, CirclePolygonHoldsTheCirclesArea) {
  for (double r : {0.7, 3.3, 40.0}) {
    SCOPED_TRACE(r);
    const int n = gui::ArcSegments(r, 1e-3);
    std::vector<gui::Vec2> circle;
    for (int i = 0; i < n; ++i)
      circle.push_back({50 + r * std::cos(2 * M_PI * i / n), 50 + r * std::sin(2 * M_PI * i / n)});
    const std::vector<float> got = Cover(100, 100, circle);
    const double area = std::accumulate(got.begin(), got.end(), 0.0);
    // Short of the circle by at most the tolerance along its length.
    EXPECT_NEAR(area, M_PI * r * r, 2 * M_PI * r * 1e-3 + 1e-4);
  }
}

}  // namespace
