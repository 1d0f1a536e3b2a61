#include "ColourVision.h"

#include <algorithm>
#include <cmath>

namespace art::colour {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

Rgb Apply(const Matrix& m, const Rgb& v) {
  return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
          m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
          m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

Matrix Inverse(const Matrix& a) {
  const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                     a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                     a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  Matrix out{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      out[i][j] = (a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1]) / det;
    }
  return out;
}

// Linear RGB to the cone responses L, M, S, and the reduced planes of the two dichromats, as
// Viénot, Brettel & Mollon give them.
constexpr Matrix kRgbToLms{
    {{17.8824, 43.5161, 4.11935}, {3.45565, 27.1554, 3.86714}, {0.0299566, 0.184309, 1.46709}}};
const Matrix kLmsToRgb = Inverse(kRgbToLms);

constexpr Matrix kRgbToXyz{{{0.4124564, 0.3575761, 0.1804375},
                            {0.2126729, 0.7151522, 0.0721750},
                            {0.0193339, 0.1191920, 0.9503041}}};
constexpr double kWhiteX = 0.95047, kWhiteZ = 1.08883;

}  // namespace

double SrgbToLinear(double s) {
  return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

double LinearToSrgb(double l) {
  return l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
}

double DecodeByte(std::uint8_t code) {
  static const auto table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = SrgbToLinear(i / 255.0);
    return t;
  }();
  return table[code];
}

std::uint8_t EncodeByte(double linear) {
  const double s = LinearToSrgb(std::clamp(linear, 0.0, 1.0));
  return static_cast<std::uint8_t>(std::lround(s * 255));
}

Rgb FromHex(unsigned rgb) {
  return {DecodeByte((rgb >> 16) & 0xFF), DecodeByte((rgb >> 8) & 0xFF), DecodeByte(rgb & 0xFF)};
}

double Luminance(const Rgb& c) {
  return kRgbToXyz[1][0] * c[0] + kRgbToXyz[1][1] * c[1] + kRgbToXyz[1][2] * c[2];
}

Lab ToLab(const Rgb& c) {
  const Rgb xyz = Apply(kRgbToXyz, c);
  auto f = [](double t) {
    constexpr double e = 216.0 / 24389, k = 24389.0 / 27;
    return t > e ? std::cbrt(t) : (k * t + 16) / 116;
  };
  const double fx = f(xyz[0] / kWhiteX), fy = f(xyz[1]), fz = f(xyz[2] / kWhiteZ);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double DeltaE(const Lab& a, const Lab& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

Rgb Simulate(const Rgb& c, Dichromat type) {
  Rgb lms = Apply(kRgbToLms, c);
  if (type == Dichromat::Protan)
    lms[0] = 2.02344 * lms[1] - 2.52581 * lms[2];
  else
    lms[1] = 0.494207 * lms[0] + 1.24827 * lms[2];
  Rgb out = Apply(kLmsToRgb, lms);
  for (double& v : out) v = std::clamp(v, 0.0, 1.0);
  return out;
}

Rgb SimulateAchromat(const Rgb& c) {
  const double y = Luminance(c);
  return {y, y, y};
}

}  // namespace art::colour
