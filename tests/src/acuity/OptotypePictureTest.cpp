// The optotype pictures against the ideal shapes. The reference here is computed independently of
// the rasteriser: the E as the exact overlap of its four rectangles with each pixel, the C by
// jittered sampling (16 x 16 per pixel) of a point test wherever a pixel lies near its outline.
// Each stroke and gap (the optotype's critical detail) is measured from the picture's ink as the
// ideal width plus the ink gained along its two edges, and must lie within 5 % of a fifth of the
// optotype.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "acuity/E.h"
#include "acuity/OptotypePicture.h"
#include "acuity/OptotypeSize.h"
#include "gui/Coverage.h"

namespace acuity {
namespace {

// The light an sRGB display gives for an 8-bit value, 0..1.
double Light(int value) {
  const double v = value / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The ink of a picture's pixel seen over white: the share of the white's light it takes away.
double InkOverWhite(std::uint32_t argb) {
  const int alpha = static_cast<int>(argb >> 24);
  return 1.0 - Light(255 - alpha);
}

double Overlap(double a0, double a1, double b0, double b1) {
  return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// One optotype as it should be: its frame (the upright shape's u to the right, v down, in strokes)
// and its outline cut into the edges whose ink is measured.
struct Ideal {
  modeE chart;
  double side, stroke, cx, cy, cosA, sinA;

  Ideal(modeE c, double s, double degrees, double centre)
      : chart(c), side(s), stroke(s / 5), cx(centre), cy(centre) {
    const double r = degrees * M_PI / 180;
    cosA = std::cos(r);
    sinA = std::sin(r);
  }
  // Screen point to frame (in strokes).
  void Frame(double x, double y, double& u, double& v) const {
    const double dx = x - cx, dy = y - cy;
    u = (cosA * dx + sinA * dy) / stroke;
    v = (-sinA * dx + cosA * dy) / stroke;
  }
  bool Inside(double x, double y) const {
    double u, v;
    Frame(x, y, u, v);
    if (chart == modeE::E) {
      const bool inGap = u > -1.5 && ((v > -1.5 && v < -0.5) || (v > 0.5 && v < 1.5));
      return std::fabs(u) <= 2.5 && std::fabs(v) <= 2.5 && !inGap;
    }
    const double rho = std::hypot(u, v);
    return rho >= 1.5 && rho <= 2.5 && !(u > 0 && std::fabs(v) < 0.5);
  }

  // The E's upright edges in strokes: top, right of top bar, under top bar, first gap's end, over
  // middle bar, right of middle bar, under middle bar, second gap's end, over bottom bar, right of
  // bottom bar, bottom, left.
  static constexpr double kE[][2] = {{-2.5, -2.5}, {2.5, -2.5}, {2.5, -1.5}, {-1.5, -1.5},
                                     {-1.5, -0.5}, {2.5, -0.5}, {2.5, 0.5},  {-1.5, 0.5},
                                     {-1.5, 1.5},  {2.5, 1.5},  {2.5, 2.5},  {-2.5, 2.5}};
  // C edges: 0 outer circle, 1 inner circle, 2 the gap's upper side (v = -0.5), 3 its lower side.
  int Edges() const { return chart == modeE::E ? 12 : 4; }
  double EdgeLength(int e) const {
    if (chart == modeE::E) {
      const auto& a = kE[e];
      const auto& b = kE[(e + 1) % 12];
      return std::hypot(b[0] - a[0], b[1] - a[1]) * stroke;
    }
    const double g = 0.5;
    if (e == 0) return 2.5 * (2 * M_PI - 2 * std::asin(g / 2.5)) * stroke;
    if (e == 1) return 1.5 * (2 * M_PI - 2 * std::asin(g / 1.5)) * stroke;
    return (std::sqrt(2.5 * 2.5 - g * g) - std::sqrt(1.5 * 1.5 - g * g)) * stroke;
  }
  // The nearest edge to a point and its distance in pixels.
  int NearestEdge(double x, double y, double& distance) const {
    double u, v;
    Frame(x, y, u, v);
    int best = 0;
    distance = 1e18;
    auto consider = [&](int e, double d) {
      if (d < distance) {
        distance = d;
        best = e;
      }
    };
    if (chart == modeE::E) {
      for (int e = 0; e < 12; ++e) {
        const auto& a = kE[e];
        const auto& b = kE[(e + 1) % 12];
        consider(e, SegmentDistance(u, v, a[0], a[1], b[0], b[1]));
      }
    } else {
      const double rho = std::hypot(u, v);
      consider(0, std::fabs(rho - 2.5));
      consider(1, std::fabs(rho - 1.5));
      const double in = std::sqrt(1.5 * 1.5 - 0.25), out = std::sqrt(2.5 * 2.5 - 0.25);
      consider(2, SegmentDistance(u, v, in, -0.5, out, -0.5));
      consider(3, SegmentDistance(u, v, in, 0.5, out, 0.5));
    }
    distance *= stroke;
    return best;
  }
  // The exact covered area of pixel (i, j) for the E (turned by quarter turns, so its four
  // rectangles stay upright on the screen); for the C, jittered samples near the outline.
  double Coverage(int i, int j, std::minstd_rand& random) const {
    if (chart == modeE::E) {
      static constexpr double kRects[][4] = {{-2.5, -2.5, -1.5, 2.5},
                                             {-1.5, -2.5, 2.5, -1.5},
                                             {-1.5, -0.5, 2.5, 0.5},
                                             {-1.5, 1.5, 2.5, 2.5}};
      double area = 0;
      for (const auto& r : kRects) {
        // Corners from the frame back to the screen.
        double xs[2], ys[2];
        for (int k = 0; k < 2; ++k) {
          const double u = r[k * 2] * stroke, v = r[k * 2 + 1] * stroke;
          xs[k] = cx + cosA * u - sinA * v;
          ys[k] = cy + sinA * u + cosA * v;
        }
        area += Overlap(i, i + 1, std::min(xs[0], xs[1]), std::max(xs[0], xs[1])) *
                Overlap(j, j + 1, std::min(ys[0], ys[1]), std::max(ys[0], ys[1]));
      }
      return area;
    }
    constexpr int n = 16;
    int in = 0;
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b) {
        const std::uint32_t bits = random();
        const double jx = (bits & 0xFFFF) / 65536.0, jy = ((bits >> 15) & 0xFFFF) / 65536.0;
        in += Inside(i + (a + jx) / n, j + (b + jy) / n);
      }
    return static_cast<double>(in) / (n * n);
  }
};

// What the picture's ink says of one optotype.
struct Measured {
  std::vector<double> gained;  // ink gained along each edge, in pixels (ink area / edge length)
  double strayInk = 0;         // the largest error of a pixel away from the outline
  double sectorInk[8] = {};    // ink per direction sector (45 degrees wide for the C, 90 for the E)
};

Measured Measure(const gui::Picture& picture, const Ideal& ideal) {
  Measured m;
  m.gained.assign(static_cast<std::size_t>(ideal.Edges()), 0.0);
  std::minstd_rand random(7);
  for (int j = 0; j < picture.height; ++j) {
    for (int i = 0; i < picture.width; ++i) {
      const double ink =
          InkOverWhite(picture.argb[static_cast<std::size_t>(j) * picture.width + i]);
      const double x = i + 0.5, y = j + 0.5;
      double distance = 0;
      const int edge = ideal.NearestEdge(x, y, distance);
      if (distance < 1.5) {
        m.gained[static_cast<std::size_t>(edge)] += ink - ideal.Coverage(i, j, random);
      } else {
        const double should = ideal.Inside(x, y) ? 1.0 : 0.0;
        m.strayInk = std::max(m.strayInk, std::fabs(ink - should));
      }
      // The sector of the pixel's direction from the centre, clockwise from the right.
      double a = std::atan2(y - ideal.cy, x - ideal.cx) * 180 / M_PI;
      if (a < 0) a += 360;
      if (ideal.chart == modeE::C) {
        m.sectorInk[static_cast<int>(std::fmod(a + 22.5, 360) / 45)] += ink;
      } else {
        m.sectorInk[static_cast<int>(std::fmod(a + 45, 360) / 90) * 2] += ink;
      }
    }
  }
  for (int e = 0; e < ideal.Edges(); ++e) m.gained[e] /= ideal.EdgeLength(e);
  return m;
}

// Sector (as Measure numbers them) that a direction index opens to.
int SectorOf(int direction) {
  return static_cast<int>(std::lround(E::angle[static_cast<std::size_t>(direction)] / 45.0)) % 8;
}

TEST(OptotypePicture, EveryFaithfulLineKeepsItsStrokesAndGapsAFifthAtEveryAngle) {
  const float magnifications[] = {0.1f, 0.2f, 0.4f, 0.6f};
  const double tolerance = 0.05;  // of the critical detail, a fifth of the optotype
  for (float dpi : {96.0f, 326.0f}) {
    for (float magnification : magnifications) {
      const int top = FaithfulTopLine(magnification, dpi);
      for (int line = 0; line <= top; ++line) {
        const double side = MillimetresToPixels(OptotypeMillimetres(line, magnification), dpi);
        for (modeE chart : {modeE::E, modeE::C}) {
          const int directions = chart == modeE::E ? 4 : 8;
          for (int d = 0; d < directions; ++d) {
            const double degrees = E::angle[static_cast<std::size_t>(d)];
            SCOPED_TRACE(std::string(chart == modeE::E ? "E" : "C") + " " + std::to_string(dpi) +
                         " dpi x" + std::to_string(magnification) + " line " +
                         std::to_string(line) + " at " + std::to_string(degrees) + " degrees");
            const auto picture = OptotypePicture(chart, side, degrees);
            ASSERT_EQ(picture->width, static_cast<int>(std::ceil(side)));
            ASSERT_EQ(picture->height, picture->width);
            const Ideal ideal(chart, side, degrees, picture->width / 2.0);
            const Measured m = Measure(*picture, ideal);
            const double s = ideal.stroke;
            // Each detail's width as drawn, in strokes: its ideal width plus the ink gained on its
            // sides (a gap loses what its sides gain).
            std::vector<std::pair<const char*, double>> details;
            if (chart == modeE::E) {
              const auto& g = m.gained;
              details = {{"top bar", s + g[0] + g[2]},
                         {"first gap", s - g[2] - g[4]},
                         {"middle bar", s + g[4] + g[6]},
                         {"second gap", s - g[6] - g[8]},
                         {"bottom bar", s + g[8] + g[10]},
                         {"height", 5 * s + g[0] + g[10]},
                         {"width", 5 * s + g[11] + (g[1] + g[5] + g[9]) / 3}};
            } else {
              details = {{"stroke", s + m.gained[0] + m.gained[1]},
                         {"gap", s - m.gained[2] - m.gained[3]},
                         {"diameter", 5 * s + 2 * m.gained[0]}};
            }
            for (const auto& [name, width] : details) {
              const double ideal = std::string(name) == "height" || std::string(name) == "width" ||
                                           std::string(name) == "diameter"
                                       ? 5 * s
                                       : s;
              EXPECT_NEAR(width, ideal, tolerance * s) << name << ", stroke " << s << " px";
            }
            EXPECT_LT(m.strayInk, 0.01);
            // The side it opens to has the least ink.
            const int open = SectorOf(d);
            for (int k = 0; k < 8; ++k) {
              if (k == open || (chart == modeE::E && k % 2)) continue;
              EXPECT_LT(m.sectorInk[open], m.sectorInk[k]) << "sector " << k;
            }
          }
        }
      }
    }
  }
}

// A coarse picture shows the fault a plain alpha of the covered area would have: a half-covered
// pixel over white gives a fifth of the light, not half; InkOnWhite keeps half.
TEST(OptotypePicture, HalfCoveredPixelsGiveHalfTheLightOnAnyGround) {
  const std::uint32_t half = gui::InkOnWhite(0.5f);
  EXPECT_NEAR(InkOverWhite(half), 0.5, 0.004);
  EXPECT_EQ(gui::InkOnWhite(0.0f), 0u);
  EXPECT_EQ(gui::InkOnWhite(1.0f), 0xFF000000u);
  // On its white square (the training games') the E leaves the same light, opaque.
  const auto clear = OptotypePicture(modeE::E, 13.7, 90);
  const auto white = OptotypePicture(modeE::E, 13.7, 90, true);
  ASSERT_EQ(white->argb.size(), clear->argb.size());
  for (std::size_t i = 0; i < white->argb.size(); ++i) {
    const std::uint32_t grey = 255u - (clear->argb[i] >> 24);
    ASSERT_EQ(white->argb[i], 0xFF000000u | grey << 16 | grey << 8 | grey) << i;
  }
  EXPECT_THROW(OptotypePicture(modeE::C, 0, 0), std::invalid_argument);
  EXPECT_THROW(OptotypePicture(modeE::E, std::nan(""), 0), std::invalid_argument);
}

}  // namespace
}  // namespace acuity
