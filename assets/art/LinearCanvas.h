// A picture composed in linear light: every shape's anti-aliased coverage (from cairo, or exact
// for circles) blends colours as light adds up, and the result is coded to sRGB once at the end.
// Drawing in sRGB codes instead makes a half-covered edge pixel darker than half, so thin or
// slanted lines look heavier than upright ones; the test pictures must not.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "ColourVision.h"

namespace art {

class LinearCanvas {
 public:
  LinearCanvas(int width, int height);

  int width() const { return w_; }
  int height() const { return h_; }

  // Fills the whole picture with an opaque colour.
  void Clear(const colour::Rgb& c);
  // Fills the path that `path` makes on a cairo context (in pixels) with `c` at `alpha`.
  void Fill(const std::function<void(cairo_t*)>& path, const colour::Rgb& c, double alpha = 1);
  // Strokes it with round caps and joins.
  void Stroke(const std::function<void(cairo_t*)>& path, double lineWidth, const colour::Rgb& c,
              double alpha = 1);
  // A disc with exact edge coverage (many small discs draw fast this way).
  void Disc(double cx, double cy, double radius, const colour::Rgb& c, double alpha = 1);

  // Premultiplied linear colour and coverage of a pixel.
  colour::Rgb At(int x, int y) const;
  double AlphaAt(int x, int y) const { return a_[Index(x, y)]; }
  void Set(int x, int y, const colour::Rgb& c, double alpha = 1);
  // Blends one pixel with coverage `cover` (0..1).
  void Blend(int x, int y, const colour::Rgb& c, double cover);

  // Makes the corners outside a rounded rectangle of `radius` around the picture transparent.
  void RoundCorners(double radius);

  // Codes the picture to sRGB into the image surface `cr` draws on (same size).
  void WriteTo(cairo_t* cr) const;

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * w_ + x; }
  void Cover(const std::function<void(cairo_t*)>& path, bool stroke, double lineWidth,
             const colour::Rgb& c, double alpha);

  int w_, h_;
  std::vector<float> r_, g_, b_, a_;
};

// Codes one linear colour with coverage into a premultiplied ARGB32 pixel.
std::uint32_t PackArgb(const colour::Rgb& straight, double alpha);

}  // namespace art
