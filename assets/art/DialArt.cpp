// The astigmatism dial.
#include <cmath>

#include "SelfTestArt.h"

namespace art::selftest {

void DrawDial(LinearCanvas& out, const DialGeometry& g, bool ground) {
  const double c = g.size / 2;
  const colour::Rgb white{1, 1, 1}, black{0, 0, 0};
  if (ground) out.Disc(c, c, g.size * 0.495, white);
  const double pitch = g.Stroke() + g.Gap();
  for (int k = 0; k < kDialSpokes; ++k) {
    const double a = k * 2 * M_PI / kDialSpokes;
    const double ux = std::sin(a), uy = -std::cos(a);  // along the spoke, 0 = up
    const double vx = -uy, vy = ux;                    // across it
    out.Fill(
        [&](cairo_t* cr) {
          for (int line = -1; line <= 1; ++line) {
            const double o = line * pitch;
            const double h = g.Stroke() / 2;
            auto at = [&](double along, double across) {
              return std::pair{c + ux * along + vx * across, c + uy * along + vy * across};
            };
            auto [x0, y0] = at(g.Inner(), o - h);
            auto [x1, y1] = at(g.Outer(), o - h);
            auto [x2, y2] = at(g.Outer(), o + h);
            auto [x3, y3] = at(g.Inner(), o + h);
            cairo_move_to(cr, x0, y0);
            cairo_line_to(cr, x1, y1);
            cairo_line_to(cr, x2, y2);
            cairo_line_to(cr, x3, y3);
            cairo_close_path(cr);
          }
        },
        black);
  }
  // A ring at the centre to fix the gaze on.
  out.Stroke(
      [&](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, c, c, g.size * 0.035, 0, 2 * M_PI);
      },
      g.Stroke(), black);
}

}  // namespace art::selftest
