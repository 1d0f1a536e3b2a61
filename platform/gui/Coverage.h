// Exact area coverage of filled polygons on a pixel grid, and pictures made from it.
//
// Each pixel receives the area of the shape inside it (0..1), computed exactly for straight
// edges: every edge adds, row by row, the signed area of each cell that lies to its right, and a
// running sum along the row turns those differences into the covered area. Curves are given as
// polygons fine enough that their error is far below a pixel (see ArcSegments).
#pragma once

#include <cstdint>
#include <vector>

#include "gui/Types.h"

namespace gui {

class CoverageRaster {
 public:
  // Throws std::invalid_argument for a size that is not positive.
  CoverageRaster(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Adds a closed polygon (the last point joins the first), in pixel units: x to the right,
  // y downwards, pixel (i, j) spanning [i, i+1] x [j, j+1]. Polygons combine by the non-zero
  // winding rule as long as they do not overlap with opposite windings; a simple polygon is
  // covered the same whichever way it winds. Parts outside the grid are cut off.
  void AddPolygon(const std::vector<Vec2>& points);

  // The covered area of every pixel, 0..1, row by row.
  std::vector<float> Coverage() const;

 private:
  void AddEdge(Vec2 a, Vec2 b);

  int width_, height_;
  // Per row, width_ + 1 differences of the area to the right of the edges (the last one catches
  // edges to the right of the grid and is never read).
  std::vector<double> cells_;
};

// Segments for a full circle of `radius` pixels such that the polygon strays from the circle by
// less than `tolerance` pixels (at least 8).
int ArcSegments(double radius, double tolerance);

// Ink on white: the fraction of light a pixel takes away for each covered area, as black with an
// alpha that, blended over white in the display's sRGB values, leaves 1 - coverage of the white's
// light. Blending coverage as plain alpha would darken every edge pixel (half covered would
// leave only a fifth of the light), making thin strokes look thicker than they are.
std::uint32_t InkOnWhite(float coverage);

// The light (linear, 0..1) of an sRGB value 0..255, and back.
double SrgbToLinear(double value255);
double LinearToSrgb(double light);

}  // namespace gui
