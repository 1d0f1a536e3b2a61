/*
 * Turns polygons into per-pixel coverage and coverage into black ink. AddPolygon splits a shape
 * into edges, and each edge adds signed differences to the shared cells_; Coverage sums them along
 * each row without altering them, so more polygons may be added afterwards. The colour functions
 * stand apart and convert between sRGB values and light.
 */
#include "gui/Coverage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace gui {

namespace {

// The area to the left of u inside a unit step: the integral of clamp(t, 0, 1) from 0 to u.
double StepIntegral(double u) {
  if (u <= 0) return 0;
  if (u <= 1) return 0.5 * u * u;
  return u - 0.5;
}

}  // namespace

CoverageRaster::CoverageRaster(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0) {
    throw std::invalid_argument("a coverage raster needs a positive size, got " +
                                std::to_string(width) + "x" + std::to_string(height));
  }
  cells_.assign(static_cast<std::size_t>(width + 1) * static_cast<std::size_t>(height), 0.0);
}

void CoverageRaster::AddPolygon(const std::vector<Vec2>& points) {
  if (points.size() < 3) return;
  for (std::size_t i = 0; i < points.size(); ++i)
    AddEdge(points[i], points[(i + 1) % points.size()]);
}

void CoverageRaster::AddEdge(Vec2 a, Vec2 b) {
  if (a.y == b.y) return;  // a level edge bounds no area to its right
  // Edges going down count positive and edges going up negative, so the two sides of a shape
  // cancel beyond its right border.
  const double sign = a.y < b.y ? 1.0 : -1.0;
  if (a.y > b.y) std::swap(a, b);
  const double dxdy = (b.x - a.x) / (b.y - a.y);
  const double top = std::max(a.y, 0.0), bottom = std::min(b.y, static_cast<double>(height_));
  if (top >= bottom) return;
  const std::size_t stride = static_cast<std::size_t>(width_) + 1;
  for (int row = static_cast<int>(std::floor(top)); row < bottom; ++row) {
    const double y0 = std::max(top, static_cast<double>(row));
    const double y1 = std::min(bottom, static_cast<double>(row) + 1);
    const double dy = y1 - y0;
    if (dy <= 0) continue;
    double x0 = a.x + (y0 - a.y) * dxdy, x1 = a.x + (y1 - a.y) * dxdy;
    if (x0 > x1) std::swap(x0, x1);
    const double span = x1 - x0;
    // Area of cell X right of the edge within this row, as a function of the column.
    auto right = [&](double column) {
      // A nearly vertical edge is handled apart, since dividing by its tiny span would be
      // unstable.
      if (span < 1e-12) return dy * std::clamp(column + 1 - x0, 0.0, 1.0);
      return dy * (StepIntegral(column + 1 - x0) - StepIntegral(column + 1 - x1)) / span;
    };
    double* cells = cells_.data() + static_cast<std::size_t>(row) * stride;
    const long first = static_cast<long>(std::floor(x0));
    const long last = static_cast<long>(std::floor(x1)) + 1;
    double before = 0;
    // Stores only how much each cell's area differs from its left neighbour's. A vertical edge at
    // x = 2.25 over a full row adds 0.75 to cell 2 and 0.25 to cell 3, so the running sum reads
    // 0.75, then 1.
    for (long column = first; column <= last; ++column) {
      const double now = right(static_cast<double>(column));
      // Edges left of the grid collect in column 0, so the pixels to their right still count as
      // covered.
      const long at = std::clamp<long>(column, 0, width_);
      cells[at] += sign * (now - before);
      before = now;
    }
  }
}

std::vector<float> CoverageRaster::Coverage() const {
  std::vector<float> out(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  const std::size_t stride = static_cast<std::size_t>(width_) + 1;
  for (int row = 0; row < height_; ++row) {
    const double* cells = cells_.data() + static_cast<std::size_t>(row) * stride;
    double sum = 0;
    for (int x = 0; x < width_; ++x) {
      sum += cells[x];
      // The sum is negative for one winding direction, and exceeds 1 where polygons of equal
      // winding overlap.
      out[static_cast<std::size_t>(row) * width_ + x] =
          static_cast<float>(std::min(1.0, std::fabs(sum)));
    }
  }
  return out;
}

int ArcSegments(double radius, double tolerance) {
  if (!(radius > tolerance) || !(tolerance > 0)) return 8;
  // A chord spanning this angle strays from the arc by the tolerance at its middle. Radius 10 with
  // tolerance 0.1 gives about 0.283 radians, hence 23 segments.
  const double step = 2 * std::acos(1 - tolerance / radius);
  return std::max(8, static_cast<int>(std::ceil(2 * M_PI / step)));
}

double SrgbToLinear(double value255) {
  const double v = std::clamp(value255 / 255.0, 0.0, 1.0);
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double LinearToSrgb(double light) {
  const double l = std::clamp(light, 0.0, 1.0);
  const double v = l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
  return 255.0 * v;
}

std::uint32_t InkOnWhite(float coverage) {
  const double c = std::clamp(static_cast<double>(coverage), 0.0, 1.0);
  // Half coverage leaves light 0.5, about 187.5 in sRGB, so alpha is 67 rather than 128.
  const long alpha = std::lround(255.0 - LinearToSrgb(1.0 - c));
  return static_cast<std::uint32_t>(std::clamp<long>(alpha, 0, 255)) << 24;
}

}  // namespace gui
