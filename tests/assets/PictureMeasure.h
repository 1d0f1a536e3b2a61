// Reading PNG pictures back in linear light and measuring gratings in them.
#pragma once

#include <cairo.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ColourVision.h"

namespace picture_measure {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;  // premultiplied, as cairo keeps it
  bool ok() const { return width > 0; }
  std::uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
  double Alpha(int x, int y) const { return (At(x, y) >> 24) / 255.0; }
  // The pixel's straight colour in linear light (opaque pixels only make sense here).
  art::colour::Rgb Linear(int x, int y) const {
    const std::uint32_t p = At(x, y);
    return {art::colour::DecodeByte((p >> 16) & 0xFF), art::colour::DecodeByte((p >> 8) & 0xFF),
            art::colour::DecodeByte(p & 0xFF)};
  }
  double Grey(int x, int y) const { return art::colour::Luminance(Linear(x, y)); }
};

inline Picture Load(const std::string& path) {
  Picture out;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    out.width = cairo_image_surface_get_width(s);
    out.height = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    out.argb.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x)
        out.argb[static_cast<std::size_t>(y) * out.width + x] =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride)[x];
  }
  cairo_surface_destroy(s);
  return out;
}

// A least-squares fit of L = mean + a cos(k.p) + b sin(k.p) over the samples; the sinusoid's
// Michelson contrast is its amplitude over its mean.
struct GratingFit {
  double mean = 0, amplitude = 0;
  double Michelson() const { return amplitude / mean; }
};

class GratingFitter {
 public:
  // Cycles per pixel along the direction (dx, dy) (a unit vector) through the origin (ox, oy).
  GratingFitter(double cyclesPerPixel, double dx, double dy, double ox, double oy)
      : k_(2 * M_PI * cyclesPerPixel), dx_(dx), dy_(dy), ox_(ox), oy_(oy) {}
  void Add(double x, double y, double value) {
    const double phase = k_ * ((x - ox_) * dx_ + (y - oy_) * dy_);
    const double f[3] = {1, std::cos(phase), std::sin(phase)};
    for (int i = 0; i < 3; ++i) {
      rhs_[i] += f[i] * value;
      for (int j = 0; j < 3; ++j) normal_[i][j] += f[i] * f[j];
    }
  }
  GratingFit Fit() const {
    // Gaussian elimination of the 3x3 normal equations.
    double m[3][4];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) m[i][j] = normal_[i][j];
      m[i][3] = rhs_[i];
    }
    for (int c = 0; c < 3; ++c) {
      for (int r = c + 1; r < 3; ++r) {
        const double f = m[r][c] / m[c][c];
        for (int k = c; k < 4; ++k) m[r][k] -= f * m[c][k];
      }
    }
    double x[3];
    for (int r = 2; r >= 0; --r) {
      double s = m[r][3];
      for (int k = r + 1; k < 3; ++k) s -= m[r][k] * x[k];
      x[r] = s / m[r][r];
    }
    return {x[0], std::hypot(x[1], x[2])};
  }

 private:
  double k_, dx_, dy_, ox_, oy_;
  double normal_[3][3] = {};
  double rhs_[3] = {};
};

}  // namespace picture_measure
