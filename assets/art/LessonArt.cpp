// The lessons' pictures (package "Video"): the owl coach who watches over each lesson, and a
// picture of the lesson's movement in the corner of the card (arrows left-right, up-down, the
// diagonals, a circle, near and far, a blink).
#include <cmath>

#include "Art.h"

namespace art {

namespace {

void Arrow(cairo_t* cr, double x0, double y0, double x1, double y1, double head) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
  double a = std::atan2(y1 - y0, x1 - x0);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x1 - head * std::cos(a - 0.5), y1 - head * std::sin(a - 0.5));
  cairo_line_to(cr, x1 - head * std::cos(a + 0.5), y1 - head * std::sin(a + 0.5));
  cairo_close_path(cr);
  cairo_fill(cr);
}

// A round white badge with the movement drawn in the accent colour.
void Badge(cairo_t* cr, double s, int kind) {
  const double c = s / 2;
  SetColor(cr, palette::kInk.WithAlpha(0.15));
  cairo_arc(cr, c, c + s * 0.03, s * 0.46, 0, 2 * M_PI);
  cairo_fill(cr);
  SetColor(cr, palette::kWhite);
  cairo_arc(cr, c, c, s * 0.46, 0, 2 * M_PI);
  cairo_fill(cr);
  SetColor(cr, palette::kAccent);
  cairo_set_line_width(cr, s * 0.06);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const double r = s * 0.28, head = s * 0.13;
  switch (kind) {
    case 0:  // left and right
      Arrow(cr, c, c, c - r, c, head);
      Arrow(cr, c, c, c + r, c, head);
      break;
    case 1:  // up and down
      Arrow(cr, c, c, c, c - r, head);
      Arrow(cr, c, c, c, c + r, head);
      break;
    case 2:  // the diagonals
      Arrow(cr, c, c, c - r * 0.75, c - r * 0.75, head);
      Arrow(cr, c, c, c + r * 0.75, c + r * 0.75, head);
      Arrow(cr, c, c, c + r * 0.75, c - r * 0.75, head);
      Arrow(cr, c, c, c - r * 0.75, c + r * 0.75, head);
      break;
    case 3:  // a circle
      cairo_arc(cr, c, c, r, 0.3, 2 * M_PI - 0.3);
      cairo_stroke(cr);
      Arrow(cr, c + r * std::cos(-0.6), c + r * std::sin(-0.6), c + r * std::cos(-0.3),
            c + r * std::sin(-0.3), head);
      break;
    case 4:  // near and far: a big and a small ball
      cairo_arc(cr, c - r * 0.45, c + r * 0.2, r * 0.5, 0, 2 * M_PI);
      cairo_fill(cr);
      cairo_arc(cr, c + r * 0.6, c - r * 0.35, r * 0.2, 0, 2 * M_PI);
      cairo_fill(cr);
      break;
    default:  // a blink: a closed eye's lid and lashes
      cairo_arc_negative(cr, c, c - r * 0.6, r * 1.1, M_PI * 0.8, M_PI * 0.2);
      cairo_stroke(cr);
      for (int i = -2; i <= 2; ++i) {
        double a = M_PI / 2 + i * 0.28;
        double x = c + r * 1.1 * std::cos(a), y = c - r * 0.6 + r * 1.1 * std::sin(a);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + r * 0.3 * std::cos(a), y + r * 0.3 * std::sin(a));
        cairo_stroke(cr);
      }
      break;
  }
}

}  // namespace

void AddLessons(std::vector<Picture>& out) {
  const std::string p = "Video";
  out.push_back({p, "lesson_coach.png", 260, 260, [](cairo_t* cr) { DrawOwl(cr, 260); }});
  for (int kind = 0; kind < 6; ++kind)
    out.push_back({p, "lesson_move" + std::to_string(kind) + ".png", 200, 200,
                   [kind](cairo_t* cr) { Badge(cr, 200, kind); }});
}

}  // namespace art
