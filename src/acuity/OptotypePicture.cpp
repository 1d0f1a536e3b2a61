#include "acuity/OptotypePicture.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "gui/Coverage.h"

namespace acuity {

namespace {

// How far a polygon may stray from the C's circles, in pixels.
constexpr double kArcTolerance = 1e-3;

struct Turn {
  double cos, sin;
};

// Quarter and eighth turns exactly, so that a turned edge stays on the line it should.
Turn TurnOf(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  const double h = std::sqrt(0.5);
  if (d == 0) return {1, 0};
  if (d == 90) return {0, 1};
  if (d == 180) return {-1, 0};
  if (d == 270) return {0, -1};
  if (d == 45) return {h, h};
  if (d == 135) return {-h, h};
  if (d == 225) return {-h, -h};
  if (d == 315) return {h, -h};
  const double r = d * M_PI / 180.0;
  return {std::cos(r), std::sin(r)};
}

// Arc points of radius r from angle a0 to a1 (radians, y down so angles run clockwise).
void Arc(std::vector<gui::Vec2>& out, double r, double a0, double a1) {
  const int full = gui::ArcSegments(r, kArcTolerance);
  const int n = std::max(2, static_cast<int>(std::ceil(full * std::fabs(a1 - a0) / (2 * M_PI))));
  for (int i = 0; i <= n; ++i) {
    const double a = a0 + (a1 - a0) * i / n;
    out.push_back({r * std::cos(a), r * std::sin(a)});
  }
}

}  // namespace

std::vector<std::vector<gui::Vec2>> OptotypeOutline(modeE chart, double side, double degrees,
                                                    gui::Vec2 centre) {
  if (!std::isfinite(side) || side <= 0) {
    throw std::invalid_argument("an optotype needs a positive side, got " + std::to_string(side));
  }
  const double s = side / 5;
  std::vector<gui::Vec2> shape;
  if (chart == modeE::C) {
    const double outer = side / 2, inner = outer - s, half = s / 2;
    const double outerEnd = std::asin(half / outer), innerEnd = std::asin(half / inner);
    Arc(shape, outer, outerEnd, 2 * M_PI - outerEnd);
    Arc(shape, inner, 2 * M_PI - innerEnd, innerEnd);
  } else {
    // Corners in strokes from the centre: spine on the left, bars to the right.
    static constexpr double kE[][2] = {{-2.5, -2.5}, {2.5, -2.5}, {2.5, -1.5}, {-1.5, -1.5},
                                       {-1.5, -0.5}, {2.5, -0.5}, {2.5, 0.5},  {-1.5, 0.5},
                                       {-1.5, 1.5},  {2.5, 1.5},  {2.5, 2.5},  {-2.5, 2.5}};
    for (const auto& corner : kE) shape.push_back({corner[0] * s, corner[1] * s});
  }
  // Clockwise on the screen, whose y axis points down.
  const Turn t = TurnOf(degrees);
  for (gui::Vec2& p : shape)
    p = {centre.x + t.cos * p.x - t.sin * p.y, centre.y + t.sin * p.x + t.cos * p.y};
  return {shape};
}

std::shared_ptr<const gui::Picture> OptotypePicture(modeE chart, double side, double degrees,
                                                    bool whiteGround) {
  if (!std::isfinite(side) || side <= 0) {
    throw std::invalid_argument("an optotype needs a positive side, got " + std::to_string(side));
  }
  const int pixels = std::max(1, static_cast<int>(std::ceil(side - 1e-9)));
  gui::CoverageRaster raster(pixels, pixels);
  for (const auto& polygon : OptotypeOutline(chart, side, degrees, {pixels / 2.0, pixels / 2.0}))
    raster.AddPolygon(polygon);
  const std::vector<float> coverage = raster.Coverage();
  std::vector<std::uint32_t> argb(coverage.size());
  for (std::size_t i = 0; i < coverage.size(); ++i) {
    const std::uint32_t ink = gui::InkOnWhite(coverage[i]);
    if (!whiteGround) {
      argb[i] = ink;
      continue;
    }
    // The same ink laid on white: the grey it leaves, opaque.
    const std::uint32_t grey = 255u - (ink >> 24);
    argb[i] = 0xFF000000u | grey << 16 | grey << 8 | grey;
  }
  return gui::MakePicture(pixels, pixels, std::move(argb));
}

}  // namespace acuity
