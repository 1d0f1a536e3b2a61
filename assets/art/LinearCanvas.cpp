/*
 * Keeps a picture as four float planes of premultiplied linear colour and coverage. Shapes reach
 * the planes through Blend: Fill and Stroke let cairo rasterise a path into a mask inside Cover,
 * while Disc works out its coverage by formula. RoundCorners scales what is already there, so it
 * belongs after the drawing; a later shape would put colour back into the corners. WriteTo comes
 * last, dividing the coverage out again so that PackArgb can code straight colour.
 */
#include "LinearCanvas.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace art {

// The cast makes the product a std::size_t, and the other planes take their length from r_, so r_
// must stay declared before them. Zeros mean a fully transparent picture.
LinearCanvas::LinearCanvas(int width, int height)
    : w_(width),
      h_(height),
      r_(static_cast<std::size_t>(width) * height, 0.f),
      g_(r_.size(), 0.f),
      b_(r_.size(), 0.f),
      a_(r_.size(), 0.f) {}

void LinearCanvas::Clear(const colour::Rgb& c) {
  std::fill(r_.begin(), r_.end(), static_cast<float>(c[0]));
  std::fill(g_.begin(), g_.end(), static_cast<float>(c[1]));
  std::fill(b_.begin(), b_.end(), static_cast<float>(c[2]));
  std::fill(a_.begin(), a_.end(), 1.f);
}

// Source-over on premultiplied values; pixels outside the picture are ignored, so callers may
// overshoot. White at cover 0.25 on opaque black gives colour 0.25 and alpha 0.75 + 0.25 = 1.
void LinearCanvas::Blend(int x, int y, const colour::Rgb& c, double cover) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || cover <= 0) return;
  cover = std::min(cover, 1.0);
  const std::size_t i = Index(x, y);
  const float k = static_cast<float>(1 - cover);
  r_[i] = r_[i] * k + static_cast<float>(c[0] * cover);
  g_[i] = g_[i] * k + static_cast<float>(c[1] * cover);
  b_[i] = b_[i] * k + static_cast<float>(c[2] * cover);
  a_[i] = a_[i] * k + static_cast<float>(cover);
}

// Replaces the pixel instead of blending. Unlike Blend it has no bounds check, so x and y must lie
// inside the picture.
void LinearCanvas::Set(int x, int y, const colour::Rgb& c, double alpha) {
  const std::size_t i = Index(x, y);
  r_[i] = static_cast<float>(c[0] * alpha);
  g_[i] = static_cast<float>(c[1] * alpha);
  b_[i] = static_cast<float>(c[2] * alpha);
  a_[i] = static_cast<float>(alpha);
}

colour::Rgb LinearCanvas::At(int x, int y) const {
  const std::size_t i = Index(x, y);
  return {r_[i], g_[i], b_[i]};
}

// The mask is drawn fully opaque and records pure coverage; colour and alpha come in afterwards,
// in linear light. `path` should leave the context's transform as it found it, because the extents
// come back in user coordinates but are used as mask pixels.
void LinearCanvas::Cover(const std::function<void(cairo_t*)>& path, bool stroke, double lineWidth,
                         const colour::Rgb& c, double alpha) {
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> mask(
      cairo_image_surface_create(CAIRO_FORMAT_A8, w_, h_), cairo_surface_destroy);
  cairo_t* cr = cairo_create(mask.get());
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  path(cr);
  // The extents have to be read before cairo_stroke or cairo_fill, which clear the path, and after
  // the line settings, which widen them.
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (stroke) {
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
    cairo_stroke(cr);
  } else {
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(mask.get());
  const unsigned char* data = cairo_image_surface_get_data(mask.get());
  const int stride = cairo_image_surface_get_stride(mask.get());
  // One spare pixel on each side, clipped to the picture; the upper limits are exclusive. Extents
  // 10.3 to 20.2 visit x = 9 to 21.
  const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
  const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  const int ix1 = std::min(w_, static_cast<int>(std::ceil(x1)) + 1);
  const int iy1 = std::min(h_, static_cast<int>(std::ceil(y1)) + 1);
  for (int y = iy0; y < iy1; ++y)
    for (int x = ix0; x < ix1; ++x) {
      // Rows are stride bytes apart, which may exceed w_ because cairo pads them.
      const unsigned char m = data[static_cast<std::size_t>(y) * stride + x];
      if (m) Blend(x, y, c, m / 255.0 * alpha);
    }
}

void LinearCanvas::Fill(const std::function<void(cairo_t*)>& path, const colour::Rgb& c,
                        double alpha) {
  Cover(path, false, 0, c, alpha);
}

void LinearCanvas::Stroke(const std::function<void(cairo_t*)>& path, double lineWidth,
                          const colour::Rgb& c, double alpha) {
  Cover(path, true, lineWidth, c, alpha);
}

void LinearCanvas::Disc(double cx, double cy, double radius, const colour::Rgb& c, double alpha) {
  const int x0 = std::max(0, static_cast<int>(std::floor(cx - radius - 1)));
  const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(cx + radius + 1)));
  const int y0 = std::max(0, static_cast<int>(std::floor(cy - radius - 1)));
  const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(cy + radius + 1)));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // The signed distance of the pixel's centre to the edge, one pixel wide ramp: the exact
      // area for an edge that is straight across the pixel.
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      // With radius 5, a pixel centre 4.5 away is covered fully, one 5 away by half and one 5.5
      // away not at all.
      const double cover = std::clamp(radius - d + 0.5, 0.0, 1.0);
      if (cover > 0) Blend(x, y, c, cover * alpha);
    }
}

void LinearCanvas::RoundCorners(double radius) {
  const int r = static_cast<int>(std::ceil(radius));
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      // Skips the central cross, leaving the four r by r corner squares. Each is measured against
      // its own arc centre, and scaling the four planes alike keeps the pixel premultiplied.
      if ((x >= r && x < w_ - r) || (y >= r && y < h_ - r)) continue;
      const double cx = x < r ? radius : w_ - radius, cy = y < r ? radius : h_ - radius;
      const double cover =
          std::clamp(radius - std::hypot(x + 0.5 - cx, y + 0.5 - cy) + 0.5, 0.0, 1.0);
      const std::size_t i = Index(x, y);
      r_[i] *= static_cast<float>(cover);
      g_[i] *= static_cast<float>(cover);
      b_[i] *= static_cast<float>(cover);
      a_[i] *= static_cast<float>(cover);
    }
}

std::uint32_t PackArgb(const colour::Rgb& straight, double alpha) {
  if (alpha <= 0) return 0;
  // Alpha is rounded first and the channels scaled by the rounded value, so white stays equal to
  // its alpha: alpha 0.5 gives a = 128 and the pixel 0x80808080.
  const std::uint32_t a =
      static_cast<std::uint32_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
  auto channel = [&](double v) {
    // cairo keeps colour premultiplied by coverage in its coded values.
    const double coded = colour::LinearToSrgb(std::clamp(v, 0.0, 1.0)) * (a / 255.0);
    return static_cast<std::uint32_t>(std::lround(coded * 255));
  };
  return a << 24 | channel(straight[0]) << 16 | channel(straight[1]) << 8 | channel(straight[2]);
}

// Needs an image surface as target and overwrites its pixels directly, ignoring the transform and
// clip of `cr`. The flush before and mark_dirty after keep cairo in step with the direct access.
void LinearCanvas::WriteTo(cairo_t* cr) const {
  cairo_surface_t* target = cairo_get_target(cr);
  cairo_surface_flush(target);
  unsigned char* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  const int w = std::min(w_, cairo_image_surface_get_width(target));
  const int h = std::min(h_, cairo_image_surface_get_height(target));
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const std::size_t i = Index(x, y);
      const double a = a_[i];
      // The sRGB curve is not linear, so coverage must be divided out before coding; the test also
      // avoids dividing by zero.
      row[x] = a <= 0 ? 0 : PackArgb({r_[i] / a, g_[i] / a, b_[i] / a}, a);
    }
  }
  cairo_surface_mark_dirty(target);
}

}  // namespace art
