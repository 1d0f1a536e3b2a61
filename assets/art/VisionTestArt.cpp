// Pictures of the acuity test: the two optotypes (a square tumbling E and a Landolt C, pure black
// on white, gap facing right, drawn edge to edge so the picture's side is the optotype's height)
// and the pictures of the set-up questions and instruction pages.
#include <cmath>
#include <string>

#include "Art.h"

namespace art {
namespace {

// The optotypes are drawn at a high resolution so that scaling down never blurs an edge.
constexpr int kOptotypeSide = 1000;

void WhiteGround(cairo_t* cr, double w, double h, bool paint = true) {
  if (!paint) return;
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
}

// The tumbling E: five stroke widths high and wide; three bars and the spine on the left, so the
// opening faces right. Every edge lies on a whole pixel, so nothing is grey.
void DrawTumblingE(cairo_t* cr, double side, bool ground = true) {
  WhiteGround(cr, side, side, ground);
  const double stroke = side / 5;
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, 0, 0, stroke, side);           // spine
  cairo_rectangle(cr, 0, 0, side, stroke);           // top bar
  cairo_rectangle(cr, 0, 2 * stroke, side, stroke);  // middle bar
  cairo_rectangle(cr, 0, 4 * stroke, side, stroke);  // bottom bar
  cairo_fill(cr);
}

// The Landolt C: a ring whose outer diameter is the picture's side and whose stroke and gap are
// one fifth of it; the gap faces right.
void DrawLandoltC(cairo_t* cr, double side, bool ground = true) {
  WhiteGround(cr, side, side, ground);
  const double stroke = side / 5;
  const double c = side / 2;
  cairo_save(cr);
  // Everything but the gap, a band one stroke high from the centre to the right edge.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(cr, -1, -1, side + 2, side + 2);
  cairo_rectangle(cr, c, c - stroke / 2, c + 1, stroke);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_arc(cr, c, c, c, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc(cr, c, c, c - stroke, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_restore(cr);
}

// A white card with a soft edge, the ground of every question picture.
void QuestionCard(cairo_t* cr, double w, double h) {
  RoundedRect(cr, 4, 4, w - 8, h - 8, 36);
  SetColor(cr, Rgba::Hex(0xF4FBFF));
  cairo_fill(cr);
}

// A chart card: a small sheet with rows of shrinking optotypes.
void DrawChartCard(cairo_t* cr, double w, double h, bool landolt) {
  QuestionCard(cr, w, h);
  const double rows[][3] = {{0.18, 0.26, 1}, {0.50, 0.16, 2}, {0.72, 0.10, 3}, {0.87, 0.06, 4}};
  // Directions of the little optotypes, varied row by row: right, down, left, up.
  const double turns[] = {0, M_PI / 2, M_PI, 3 * M_PI / 2};
  int k = 1;
  for (const auto& row : rows) {
    const double size = h * row[1];
    const int count = static_cast<int>(row[2]);
    const double gap = size * 0.6;
    const double total = count * size + (count - 1) * gap;
    double x = (w - total) / 2;
    for (int i = 0; i < count; ++i, ++k) {
      cairo_save(cr);
      cairo_translate(cr, x + size / 2, h * row[0] + size / 2 - h * 0.06);
      cairo_rotate(cr, turns[k % 4]);
      cairo_translate(cr, -size / 2, -size / 2);
      cairo_rectangle(cr, 0, 0, size, size);
      cairo_clip(cr);
      if (landolt) {
        DrawLandoltC(cr, size, false);
      } else {
        DrawTumblingE(cr, size, false);
      }
      cairo_restore(cr);
      x += size + gap;
    }
  }
}

void Lens(cairo_t* cr, double cx, double cy, double r) {
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0.70, 0.88, 1.0, 0.6);
  cairo_fill_preserve(cr);
  SetColor(cr, palette::kInk);
  cairo_set_line_width(cr, r * 0.16);
  cairo_stroke(cr);
}

// A round child's face, with glasses, or with a small "no glasses" sign when `noGlassesSign`.
void DrawFace(cairo_t* cr, double w, double h, bool glasses, bool noGlassesSign = true) {
  QuestionCard(cr, w, h);
  const double cx = w / 2, cy = h * 0.52, r = h * 0.36;
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  SetColor(cr, Rgba::Hex(0xFFD9B8));
  cairo_fill(cr);
  // Hair.
  cairo_arc(cr, cx, cy, r, M_PI * 1.05, M_PI * 1.95);
  cairo_close_path(cr);
  SetColor(cr, Rgba::Hex(0x5B3A29));
  cairo_fill(cr);
  const double eyeY = cy + r * 0.05, eyeDx = r * 0.40;
  for (double sx : {-1.0, 1.0}) {
    cairo_arc(cr, cx + sx * eyeDx, eyeY, r * 0.08, 0, 2 * M_PI);
    SetColor(cr, palette::kInk);
    cairo_fill(cr);
  }
  // Smile.
  cairo_set_line_width(cr, r * 0.07);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_arc(cr, cx, cy + r * 0.30, r * 0.28, M_PI * 0.2, M_PI * 0.8);
  SetColor(cr, Rgba::Hex(0xD0604A));
  cairo_stroke(cr);
  if (glasses) {
    Lens(cr, cx - eyeDx, eyeY, r * 0.28);
    Lens(cr, cx + eyeDx, eyeY, r * 0.28);
    cairo_set_line_width(cr, r * 0.06);
    SetColor(cr, palette::kInk);
    cairo_move_to(cr, cx - eyeDx + r * 0.28, eyeY);
    cairo_line_to(cr, cx + eyeDx - r * 0.28, eyeY);
    cairo_stroke(cr);
  } else if (noGlassesSign) {
    // A small "no glasses" sign in the corner.
    const double sr = h * 0.11, sx = w - sr * 1.4, sy = sr * 1.4;
    cairo_arc(cr, sx, sy, sr, 0, 2 * M_PI);
    SetColor(cr, Rgba::Hex(0xE8677A));
    cairo_set_line_width(cr, sr * 0.22);
    cairo_stroke(cr);
    cairo_move_to(cr, sx - sr * 0.7, sy + sr * 0.7);
    cairo_line_to(cr, sx + sr * 0.7, sy - sr * 0.7);
    cairo_stroke(cr);
  }
}

// A child on the left, a screen on the right and the distance between them: the further the
// choice, the smaller both figures are drawn apart.
void DrawDistance(cairo_t* cr, double w, double h, int choice) {
  QuestionCard(cr, w, h);
  const double spread[] = {0.22, 0.38, 0.54, 0.70};
  const double gap = w * spread[choice];
  const double left = (w - gap) / 2 - w * 0.06, right = left + gap + w * 0.06;
  const double ground = h * 0.78;
  // The child: a head and a body.
  SetColor(cr, Rgba::Hex(0xFF8A3D));
  RoundedRect(cr, left - w * 0.05, ground - h * 0.34, w * 0.10, h * 0.34, w * 0.04);
  cairo_fill(cr);
  cairo_arc(cr, left, ground - h * 0.44, h * 0.10, 0, 2 * M_PI);
  SetColor(cr, Rgba::Hex(0xFFD9B8));
  cairo_fill(cr);
  // The screen on a stand.
  SetColor(cr, palette::kInk);
  RoundedRect(cr, right - w * 0.02, ground - h * 0.50, w * 0.08, h * 0.30, 8);
  cairo_fill(cr);
  cairo_rectangle(cr, right + w * 0.015, ground - h * 0.20, w * 0.01, h * 0.20);
  cairo_fill(cr);
  // The measured distance, an arrow between them.
  const double ay = ground + h * 0.09;
  cairo_set_line_width(cr, h * 0.025);
  SetColor(cr, Rgba::Hex(0x3CB371));
  cairo_move_to(cr, left, ay);
  cairo_line_to(cr, right + w * 0.02, ay);
  cairo_stroke(cr);
  for (double sx : {1.0, -1.0}) {
    const double tip = sx > 0 ? left : right + w * 0.02;
    cairo_move_to(cr, tip, ay);
    cairo_line_to(cr, tip + sx * h * 0.06, ay - h * 0.04);
    cairo_line_to(cr, tip + sx * h * 0.06, ay + h * 0.04);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

// The instruction picture: a face with one eye covered by a hand.
void DrawCoverEye(cairo_t* cr, double w, double h, bool coverLeft) {
  DrawFace(cr, w, h, false, false);
  const double cx = w / 2, cy = h * 0.52, r = h * 0.36;
  // The child's left eye is on the viewer's right.
  const double sx = coverLeft ? 1.0 : -1.0;
  cairo_save(cr);
  cairo_translate(cr, cx + sx * r * 0.40, cy + r * 0.05);
  cairo_scale(cr, 1.0, 1.25);
  cairo_arc(cr, 0, 0, r * 0.30, 0, 2 * M_PI);
  cairo_restore(cr);
  SetColor(cr, Rgba::Hex(0xF2B98F));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, r * 0.04);
  SetColor(cr, Rgba::Hex(0xC98B63));
  cairo_stroke(cr);
}

// A hand-drawn swipe hint: a finger dot with an arrow to the right.
void DrawSwipe(cairo_t* cr, double w, double h) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, h * 0.10);
  SetColor(cr, Rgba::Hex(0x3CB371));
  cairo_move_to(cr, w * 0.22, h / 2);
  cairo_line_to(cr, w * 0.78, h / 2);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.92, h / 2);
  cairo_line_to(cr, w * 0.72, h * 0.24);
  cairo_line_to(cr, w * 0.72, h * 0.76);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_arc(cr, w * 0.16, h / 2, h * 0.16, 0, 2 * M_PI);
  SetColor(cr, Rgba::Hex(0xFF8A3D));
  cairo_fill(cr);
}

}  // namespace

void AddVisionTest(std::vector<Picture>& out) {
  const std::string p = "VisionTest";
  out.push_back({p, "eyetest_text_e.png", kOptotypeSide, kOptotypeSide,
                 [](cairo_t* cr) { DrawTumblingE(cr, kOptotypeSide); }});
  out.push_back({p, "eyetest_text_c.png", kOptotypeSide, kOptotypeSide,
                 [](cairo_t* cr) { DrawLandoltC(cr, kOptotypeSide); }});
  out.push_back(
      {p, "vt_chart_e.png", 280, 300, [](cairo_t* cr) { DrawChartCard(cr, 280, 300, false); }});
  out.push_back(
      {p, "vt_chart_c.png", 280, 300, [](cairo_t* cr) { DrawChartCard(cr, 280, 300, true); }});
  out.push_back(
      {p, "vt_glasses_yes.png", 220, 180, [](cairo_t* cr) { DrawFace(cr, 220, 180, true); }});
  out.push_back(
      {p, "vt_glasses_no.png", 220, 180, [](cairo_t* cr) { DrawFace(cr, 220, 180, false); }});
  for (int d = 0; d < 4; ++d) {
    out.push_back({p, "vt_distance_" + std::to_string(d) + ".png", 200, 160,
                   [d](cairo_t* cr) { DrawDistance(cr, 200, 160, d); }});
  }
  out.push_back(
      {p, "vt_cover_left.png", 300, 250, [](cairo_t* cr) { DrawCoverEye(cr, 300, 250, true); }});
  out.push_back(
      {p, "vt_cover_right.png", 300, 250, [](cairo_t* cr) { DrawCoverEye(cr, 300, 250, false); }});
  out.push_back({p, "vt_swipe.png", 200, 100, [](cairo_t* cr) { DrawSwipe(cr, 200, 100); }});
}

}  // namespace art
