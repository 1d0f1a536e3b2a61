// The contrast test's gratings.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "SelfTestArt.h"

namespace art::selftest {

double ContrastStep(int n) {
  return std::pow(10.0, -2.0 * (n - 1) / (kContrastSteps - 1));
}

double GratingLuminance(double c, double x, double y) {
  const double cx = kContrastSide / 2.0, cy = kContrastSide / 2.0;
  const double r = std::hypot(x - cx, y - cy);
  double window = 1;
  if (r >= kGratingWindowRadius)
    window = 0;
  else if (r > kGratingFlatRadius)
    window = 0.5 * (1 + std::cos(M_PI * (r - kGratingFlatRadius) /
                                 (kGratingWindowRadius - kGratingFlatRadius)));
  return kGratingMean * (1 + c * window * std::cos(2 * M_PI * (x - cx) / kGratingPeriod));
}

void DrawContrastPicture(int n, cairo_t* cr) {
  cairo_surface_t* target = cairo_get_target(cr);
  cairo_surface_flush(target);
  unsigned char* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  const double c = ContrastStep(n);
  std::mt19937 random(1000u + static_cast<unsigned>(n));
  std::uniform_real_distribution<double> unit(0, 1);
  const double centre = kContrastSide / 2.0;
  for (int y = 0; y < kContrastSide; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < kContrastSide; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // Edge coverage of the disc, exact for a straight edge across the pixel.
      const double cover =
          std::clamp(kGratingDiscRadius - std::hypot(px - centre, py - centre) + 0.5, 0.0, 1.0);
      if (cover <= 0) {
        row[x] = 0;
        continue;
      }
      const double want = GratingLuminance(c, px, py);
      // The code below and the code above the wanted light, and the chance of the upper one.
      int low = colour::EncodeByte(want);
      if (colour::DecodeByte(static_cast<std::uint8_t>(low)) > want && low > 0) --low;
      const int high = std::min(255, low + 1);
      const double l0 = colour::DecodeByte(static_cast<std::uint8_t>(low));
      const double l1 = colour::DecodeByte(static_cast<std::uint8_t>(high));
      const double p = high == low ? 0 : std::clamp((want - l0) / (l1 - l0), 0.0, 1.0);
      const std::uint32_t code = static_cast<std::uint32_t>(unit(random) < p ? high : low);
      if (cover >= 1) {
        row[x] = 0xFF000000u | code << 16 | code << 8 | code;
      } else {
        row[x] = PackArgb({colour::DecodeByte(static_cast<std::uint8_t>(code)),
                           colour::DecodeByte(static_cast<std::uint8_t>(code)),
                           colour::DecodeByte(static_cast<std::uint8_t>(code))},
                          cover);
      }
    }
  }
  cairo_surface_mark_dirty(target);
}

}  // namespace art::selftest
