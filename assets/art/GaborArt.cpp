// The 24 Gabor patches of the package GaborTest, `gabor128_1` to `gabor128_24`, drawn from the
// table in Gabor.h as grey discs with a soft rim.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "Art.h"
#include "Gabor.h"

namespace art {
namespace gabor {

std::vector<float> Luminance(const Patch& patch, int side) {
  std::vector<float> out(static_cast<std::size_t>(side) * side);
  const double theta = patch.orientationDeg * M_PI / 180.0;
  // Stripes run along the orientation, so the grating varies across it.
  const double kx = std::cos(theta), ky = std::sin(theta);
  const double k = 2 * M_PI * patch.cycles / side;
  const double s = patch.sigma * side;
  const double c = (side - 1) / 2.0;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double dx = x - c, dy = y - c;
      const double window = std::exp(-(dx * dx + dy * dy) / (2 * s * s));
      const double wave = std::cos(k * (dx * kx + dy * ky));
      out[static_cast<std::size_t>(y) * side + x] = static_cast<float>(kGrey + 0.5 * window * wave);
    }
  }
  return out;
}

}  // namespace gabor

namespace {

void DrawGabor(cairo_t* cr, const gabor::Patch& patch, int side) {
  const std::vector<float> lum = gabor::Luminance(patch, side);
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < side; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < side; ++x) {
      const double v = std::clamp(lum[static_cast<std::size_t>(y) * side + x], 0.0f, 1.0f);
      const auto g = static_cast<std::uint32_t>(std::lround(v * 255));
      row[x] = (g << 16) | (g << 8) | g;
    }
  }
  cairo_surface_mark_dirty(image);
  // The grey ground is a disc, so the patch sits in the round game block like a coin.
  const double c = side / 2.0;
  cairo_arc(cr, c, c, c - 1, 0, 2 * M_PI);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_fill(cr);
  cairo_surface_destroy(image);
  cairo_arc(cr, c, c, c - 3, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0.35, 0.35, 0.35, 0.5);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
}

}  // namespace

void AddGaborTest(std::vector<Picture>& out) {
  for (int n = 1; n <= gabor::kCount; ++n) {
    const gabor::Patch patch = gabor::kTable[n - 1];
    out.push_back({"GaborTest", "gabor128_" + std::to_string(n) + ".png", gabor::kSide,
                   gabor::kSide, [patch](cairo_t* cr) { DrawGabor(cr, patch, gabor::kSide); }});
  }
}

}  // namespace art
