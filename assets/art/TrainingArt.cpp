// Pictures of the training catalogue and its games: the carousel's posters and the training
// cards of package Video, and the tumbling E of the Training and Postpone games.
#include <cmath>
#include <string>

#include "Art.h"

namespace art {
namespace {

// The tumbling E filling a square of `side`, opening to the right: five equal strokes.
void DrawE(cairo_t* cr, double x, double y, double side, const Rgba& ink) {
  // With a side of 500 a stroke is exactly 100, so the upright letter's edges fall on whole pixels
  // and stay sharp.
  const double u = side / 5;
  SetColor(cr, ink);
  // The four rectangles overlap at the spine but form one path with one winding direction, so a
  // single fill paints their union once, even with a translucent ink.
  cairo_rectangle(cr, x, y, u, side);
  cairo_rectangle(cr, x, y, side, u);
  cairo_rectangle(cr, x, y + 2 * u, side, u);
  cairo_rectangle(cr, x, y + 4 * u, side, u);
  cairo_fill(cr);
}

// Turns the letter about its centre by moving the origin there and drawing from minus half the
// side. With y pointing down, positive angles turn clockwise: 0 opens right, 90 down, 180 left and
// 270 up.
void DrawRotatedE(cairo_t* cr, double cx, double cy, double side, double degrees, const Rgba& ink) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, degrees * M_PI / 180);
  DrawE(cr, -side / 2, -side / 2, side, ink);
  cairo_restore(cr);
}

// A card ground: a soft two-colour gradient with a few light bubbles.
void Ground(cairo_t* cr, double w, double h, const Rgba& top, const Rgba& bottom) {
  // The corner radius follows the shorter side, so cards and posters look alike: 520 * 0.08 is
  // 41.6 on a card, 460 * 0.08 is 36.8 on a poster.
  RoundedRect(cr, 0, 0, w, h, std::min(w, h) * 0.08);
  VerticalGradient(cr, 0, h, top, bottom);
  cairo_fill(cr);
  // Each row is x and y as fractions of width and height, then a radius as a fraction of the
  // shorter side. Nothing clips the bubbles, so these values must keep them inside: on a card the
  // third reaches x = 540 + 41.6, short of 600.
  const double bubbles[][3] = {
      {0.15, 0.18, 0.07}, {0.85, 0.12, 0.05}, {0.9, 0.8, 0.08}, {0.1, 0.85, 0.05}};
  for (const auto& b : bubbles) {
    cairo_arc(cr, w * b[0], h * b[1], std::min(w, h) * b[2], 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
  }
}

// The highlight sits up and to the left. Its far edge is about 0.795 r from the centre (0.495 +
// 0.3), so it stays within the ball. Call this with no path pending, since cairo_arc would join an
// open path to the circle with a line.
void Ball(cairo_t* cr, double cx, double cy, double r, const Rgba& c) {
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  SetColor(cr, c);
  cairo_fill(cr);
  cairo_arc(cr, cx - r * 0.35, cy - r * 0.35, r * 0.3, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
  cairo_fill(cr);
}

// A friendly open eye looking toward (lx, ly) in -1..1.
void Eye(cairo_t* cr, double cx, double cy, double r, double lx, double ly) {
  // The scale holds only while the ellipse is built. Restoring it before the stroke keeps the
  // outline equally thick all round; the path itself survives cairo_restore.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, 1, 0.72);
  cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
  cairo_restore(cr);
  SetColor(cr, palette::kWhite);
  cairo_fill_preserve(cr);
  SetColor(cr, palette::kInk);
  cairo_set_line_width(cr, r * 0.1);
  cairo_stroke(cr);
  // The iris moves less up and down than sideways because the eye is flatter. At full sideways
  // look its edge reaches 0.4 + 0.42 = 0.82 r, and at full upward look 0.25 + 0.42 = 0.67 r,
  // inside the half height of 0.72 r.
  const double px = cx + lx * r * 0.4, py = cy + ly * r * 0.25;
  cairo_arc(cr, px, py, r * 0.42, 0, 2 * M_PI);
  SetColor(cr, Rgba::Hex(0x3B7DD8));
  cairo_fill(cr);
  cairo_arc(cr, px, py, r * 0.2, 0, 2 * M_PI);
  SetColor(cr, palette::kInk);
  cairo_fill(cr);
  cairo_arc(cr, px - r * 0.12, py - r * 0.12, r * 0.08, 0, 2 * M_PI);
  SetColor(cr, palette::kWhite);
  cairo_fill(cr);
}

// Both eyes get the same look direction. Their centres are 0.34 w apart, so `r` must stay below
// 0.17 w or they overlap; the lesson cards use 0.13 w.
void Eyes(cairo_t* cr, double w, double y, double r, double lx, double ly) {
  Eye(cr, w * 0.33, y, r, lx, ly);
  Eye(cr, w * 0.67, y, r, lx, ly);
}

// A dashed path the eyes follow.
void Dashed(cairo_t* cr, double width, const Rgba& c) {
  // Strokes and uses up the path the caller has just built. Round caps add half a width to both
  // ends of a dash, so at width 10 the 25 on and 18 off appear as dashes of 35 with gaps of 8.
  const double dash[] = {width * 2.5, width * 1.8};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetColor(cr, c);
  cairo_stroke(cr);
  // There is no save and restore here, so the dash pattern is cleared by hand; otherwise later
  // outlines on the same context would be dashed too. Width, cap and colour do stay changed.
  cairo_set_dash(cr, nullptr, 0, 0);
}

// The shaft is stroked and the head filled as a separate triangle with its tip at (x1, y1), so the
// two points must differ for the direction to mean anything.
void Arrow(cairo_t* cr, double x0, double y0, double x1, double y1, double width, const Rgba& c) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetColor(cr, c);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
  // The head's sides are three line widths long and lean 0.5 radian either side of the shaft.
  // atan2 copes with upright arrows, where x1 - x0 is zero: an upward one gets -pi/2.
  const double a = std::atan2(y1 - y0, x1 - x0), s = width * 3;
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x1 - s * std::cos(a - 0.5), y1 - s * std::sin(a - 0.5));
  cairo_line_to(cr, x1 - s * std::cos(a + 0.5), y1 - s * std::sin(a + 0.5));
  cairo_close_path(cr);
  cairo_fill(cr);
}

// The Schulte grid: a 3x3 chequerboard of numbered-looking cells (dots stand for the numbers).
void Grid(cairo_t* cr, double x, double y, double side, int n) {
  // `n` must be above zero. Each cell keeps a margin of 6 % on every side, so neighbouring tiles
  // stand 12 % of a cell apart.
  const double cell = side / n;
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      RoundedRect(cr, x + c * cell + cell * 0.06, y + r * cell + cell * 0.06, cell * 0.88,
                  cell * 0.88, cell * 0.18);
      // Cells whose row and column add up to an odd number take the peach tint, which gives the
      // chequered pattern.
      SetColor(cr, (r + c) % 2 ? Rgba::Hex(0xFFE2C7) : palette::kWhite);
      cairo_fill(cr);
      // A fixed formula instead of a random one, so the picture is the same on every run. It gives
      // 1 to 4 dots: row 1, column 2 has 17 % 4 + 1 = 2.
      const int dots = (r * 7 + c * 5) % 4 + 1;
      for (int d = 0; d < dots; ++d) {
        // Centres the row of dots in the cell: two dots lie at -0.09 and +0.09 of a cell, four run
        // from -0.27 to +0.27. The step of 0.18 exceeds the dot's diameter of 0.14, so they never
        // touch.
        cairo_arc(cr, x + c * cell + cell * (0.5 + (d - (dots - 1) / 2.0) * 0.18),
                  y + r * cell + cell * 0.5, cell * 0.07, 0, 2 * M_PI);
        SetColor(cr, palette::kInk);
        cairo_fill(cr);
      }
    }
  }
}

// The rays run from 1.3 r to 1.7 r and their round caps add 0.07 r, so the sun needs about 1.77 r
// of room around its centre, or 88.5 pixels for r = 50.
void Sun(cairo_t* cr, double cx, double cy, double r) {
  cairo_set_line_width(cr, r * 0.14);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetColor(cr, Rgba::Hex(0xFFC531));
  for (int i = 0; i < 8; ++i) {
    const double a = i * M_PI / 4;
    cairo_move_to(cr, cx + std::cos(a) * r * 1.3, cy + std::sin(a) * r * 1.3);
    cairo_line_to(cr, cx + std::cos(a) * r * 1.7, cy + std::sin(a) * r * 1.7);
  }
  // The eight rays are separate pieces of one path and are stroked together, before Ball starts a
  // path of its own.
  cairo_stroke(cr);
  Ball(cr, cx, cy, r, Rgba::Hex(0xFFC531));
}

// `base` is the ground line under the trunk. The crown spans 0.28 h to 0.92 h above it and is
// drawn second, so it hides the trunk's top, which ends at 0.35 h.
void Tree(cairo_t* cr, double x, double base, double h) {
  SetColor(cr, Rgba::Hex(0x9A6B43));
  cairo_rectangle(cr, x - h * 0.06, base - h * 0.35, h * 0.12, h * 0.35);
  cairo_fill(cr);
  Ball(cr, x, base - h * 0.6, h * 0.32, palette::kGreen);
}

// Two curves meet at (0.65 w, 0.86 h) to form the skyline, and the shape is closed along the
// bottom edge. The green is opaque, so whatever stands on the hills has to be drawn afterwards.
void Hills(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, 0, h);
  cairo_curve_to(cr, w * 0.25, h * 0.70, w * 0.5, h * 0.78, w * 0.65, h * 0.86);
  cairo_curve_to(cr, w * 0.8, h * 0.74, w * 0.92, h * 0.76, w, h * 0.82);
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 0.45, 0.78, 0.47, 1);
  cairo_fill(cr);
}

void Star(cairo_t* cr, double cx, double cy, double r, const Rgba& c) {
  for (int i = 0; i < 10; ++i) {
    // Ten corners, 36 degrees apart, alternate between the full radius and 0.45 of it. Starting at
    // -pi/2 puts the first point straight up, at (cx, cy - r).
    const double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 ? r * 0.45 : r;
    if (i == 0)
      cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    else
      cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  cairo_close_path(cr);
  SetColor(cr, c);
  cairo_fill(cr);
}

void PlayBadge(cairo_t* cr, double cx, double cy, double r) {
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  SetColor(cr, palette::kAccent);
  cairo_fill(cr);
  // The triangle reaches further right than left, 0.5 r against 0.3 r. That brings its centre of
  // mass to -0.03 r, so it looks centred in the disc.
  cairo_move_to(cr, cx - r * 0.3, cy - r * 0.45);
  cairo_line_to(cr, cx + r * 0.5, cy);
  cairo_line_to(cr, cx - r * 0.3, cy + r * 0.45);
  cairo_close_path(cr);
  SetColor(cr, palette::kWhite);
  cairo_fill(cr);
}

void Glasses3D(cairo_t* cr, double cx, double cy, double w) {
  // Two lenses of 0.4 w leave 0.2 w for the bridge: at w = 360 they are 144 wide with 72 between
  // them.
  const double lw = w * 0.4, lh = w * 0.26;
  RoundedRect(cr, cx - w / 2, cy - lh / 2, lw, lh, lh * 0.3);
  cairo_set_source_rgba(cr, 0.95, 0.25, 0.25, 0.85);
  cairo_fill(cr);
  RoundedRect(cr, cx + w / 2 - lw, cy - lh / 2, lw, lh, lh * 0.3);
  cairo_set_source_rgba(cr, 0.2, 0.75, 0.95, 0.85);
  cairo_fill(cr);
  cairo_set_line_width(cr, w * 0.04);
  SetColor(cr, palette::kInk);
  // The lens shapes are built again because cairo_fill has cleared the first paths. Outlining
  // after both fills keeps the ink on top of the tints.
  RoundedRect(cr, cx - w / 2, cy - lh / 2, lw, lh, lh * 0.3);
  cairo_stroke(cr);
  RoundedRect(cr, cx + w / 2 - lw, cy - lh / 2, lw, lh, lh * 0.3);
  cairo_stroke(cr);
  // The bridge joins the lenses' inner edges, at 0.1 w either side of the centre, and bows upward
  // between them.
  cairo_move_to(cr, cx - w / 2 + lw, cy - lh * 0.1);
  cairo_curve_to(cr, cx - w * 0.05, cy - lh * 0.4, cx + w * 0.05, cy - lh * 0.4, cx + w / 2 - lw,
                 cy - lh * 0.1);
  cairo_stroke(cr);
}

// Card pictures are 600 x 520 (shown at 300 x 260); posters are 460 x 620.
constexpr int kCardW = 600, kCardH = 520, kPosterW = 460, kPosterH = 620;

// `f` is only stored here and runs when the picture is drawn, so it must own what it captures. It
// draws in a space of 600 by 520 units.
void Card(std::vector<Picture>& out, const std::string& name, std::function<void(cairo_t*)> f) {
  out.push_back({"Video", name + ".png", kCardW, kCardH, std::move(f)});
}
// A carousel card: the poster inside a white rounded card with a teal rim and a light band at
// the bottom for the entry's name, all one picture so that a turning card is drawn once.
constexpr int kCardFrameW = 520, kCardFrameH = 680, kInset = 30;
void Poster(std::vector<Picture>& out, const std::string& name, std::function<void(cairo_t*)> f) {
  out.push_back({"Video", name + ".png", kCardFrameW, kCardFrameH, [f](cairo_t* cr) {
                   // The rim's stroke of 6 is centred on its path, so an inset of 3 lets it just
                   // touch the picture's edge without being cut.
                   RoundedRect(cr, 3, 3, kCardFrameW - 6, kCardFrameH - 6, 54);
                   SetColor(cr, palette::kWhite);
                   cairo_fill_preserve(cr);
                   SetColor(cr, Rgba::Hex(0x9FE3DC));
                   cairo_set_line_width(cr, 6);
                   cairo_stroke(cr);
                   // The poster draws in its own 460 by 620 space with the origin at its corner;
                   // the frame's size less two insets of 30 gives just that. The clip rounds its
                   // corners, and the restore drops both clip and shift before the band is drawn.
                   cairo_save(cr);
                   RoundedRect(cr, kInset, kInset, kPosterW, kPosterH, 36);
                   cairo_clip(cr);
                   cairo_translate(cr, kInset, kInset);
                   f(cr);
                   cairo_restore(cr);
                   // The band covers the poster's lowest 110 units, from y = 510 in the poster's
                   // own space. It is 85 % white, so anything placed there shows only faintly.
                   RoundedRect(cr, kInset, kCardFrameH - kInset - 110, kPosterW, 110, 36);
                   SetColor(cr, palette::kWhite.WithAlpha(0.85));
                   cairo_fill(cr);
                 }});
}

// The six lessons: the path the eyes follow.
void LessonCard(cairo_t* cr, int lesson) {
  // `lesson` indexes the colour table directly and so must be 0 to 5, although the switch would
  // accept any number.
  const double w = kCardW, h = kCardH;
  const Rgba tops[] = {Rgba::Hex(0xBDE7FF), Rgba::Hex(0xC8F0D2), Rgba::Hex(0xFFE3C2),
                       Rgba::Hex(0xE5D9FF), Rgba::Hex(0xCFF3F0), Rgba::Hex(0xFFD9E4)};
  Ground(cr, w, h, tops[lesson], palette::kWhite);
  // The eyes turn toward the ball in the first two lessons: right for 0, and up for 1, where the
  // look is negative because y grows downward. In the others they look straight ahead.
  Eyes(cr, w, h * 0.68, w * 0.13, lesson == 0 ? 0.8 : 0, lesson == 1 ? -0.8 : 0);
  const Rgba path = palette::kAccent;
  switch (lesson) {
    case 0:  // left and right
      cairo_move_to(cr, w * 0.12, h * 0.28);
      cairo_line_to(cr, w * 0.88, h * 0.28);
      Dashed(cr, w * 0.018, path);
      Ball(cr, w * 0.8, h * 0.28, w * 0.06, path);
      break;
    case 1:  // up and down
      cairo_move_to(cr, w * 0.5, h * 0.1);
      cairo_line_to(cr, w * 0.5, h * 0.5);
      Dashed(cr, w * 0.018, path);
      Ball(cr, w * 0.5, h * 0.14, w * 0.06, path);
      break;
    case 2:  // diagonals
      // Both diagonals go into one path, so a single Dashed call strokes them; the move between
      // them keeps them unconnected.
      cairo_move_to(cr, w * 0.18, h * 0.08);
      cairo_line_to(cr, w * 0.82, h * 0.48);
      cairo_move_to(cr, w * 0.82, h * 0.08);
      cairo_line_to(cr, w * 0.18, h * 0.48);
      Dashed(cr, w * 0.016, path);
      Ball(cr, w * 0.78, h * 0.1, w * 0.055, path);
      break;
    case 3:  // circles
      cairo_arc(cr, w * 0.5, h * 0.3, h * 0.2, 0, 2 * M_PI);
      Dashed(cr, w * 0.016, path);
      // A short arrow at the circle's rightmost point heading down, which shows a clockwise path.
      // The ball sits at the top, where h * 0.1 equals the centre's h * 0.3 less the radius of h *
      // 0.2.
      Arrow(cr, w * 0.5 + h * 0.2, h * 0.3, w * 0.5 + h * 0.19, h * 0.36, w * 0.016, path);
      Ball(cr, w * 0.5, h * 0.1, w * 0.055, path);
      break;
    case 4:  // near and far
      // Here the arrow runs from the letter on the left, standing for near, to the tree on the
      // right, standing for far.
      Tree(cr, w * 0.8, h * 0.48, h * 0.35);
      DrawE(cr, w * 0.12, h * 0.1, h * 0.3, palette::kInk);
      Arrow(cr, w * 0.35, h * 0.28, w * 0.62, h * 0.28, w * 0.016, path);
      break;
    default: {  // blinking: one eye closed in a smile line, sparkles
      Star(cr, w * 0.25, h * 0.25, w * 0.06, Rgba::Hex(0xFFC531));
      Star(cr, w * 0.5, h * 0.15, w * 0.08, Rgba::Hex(0xFFC531));
      Star(cr, w * 0.75, h * 0.25, w * 0.06, Rgba::Hex(0xFFC531));
      break;
    }
  }
}

}  // namespace

// Appends the entries of the training pictures without drawing them; the drawing functions capture
// by value, or nothing, because they outlive this call.
void AddTraining(std::vector<Picture>& out) {
  // The catalogue's backdrop: the sky with the carousel's stage and its shadow, one opaque picture.
  out.push_back({"Video", "video_bg.png", 1920, 1080, [](cairo_t* cr) {
                   DrawSky(cr, 1920, 1080);
                   RoundedRect(cr, 80, 230, 1760, 720, 60);
                   // The .0 forces a floating-point division; with integers the result would be 0
                   // and the stage invisible. 0x59 / 255.0 is about 0.35.
                   cairo_set_source_rgba(cr, 1, 1, 1, 0x59 / 255.0);
                   cairo_fill(cr);
                   cairo_save(cr);
                   cairo_translate(cr, 960, 900);
                   // A unit circle scaled by 400 and 40 becomes a flat ellipse from x = 560 to
                   // 1360 and y = 860 to 940, inside the stage, which ends at y = 950.
                   cairo_scale(cr, 400, 40);
                   cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                   cairo_restore(cr);
                   cairo_set_source_rgba(cr, 0x2D / 255.0, 0x4A / 255.0, 0x66 / 255.0,
                                         0x1A / 255.0);
                   cairo_fill(cr);
                 }});
  // The E of the training games: black on white at full contrast, sized only by the acuity rule.
  for (const char* package : {"Training", "Postpone"}) {
    // Both packages get an identical picture under the same file name. The letter runs edge to
    // edge without a margin, so the picture's side is also the letter's height.
    out.push_back({package, "training_e.png", 500, 500, [](cairo_t* cr) {
                     cairo_set_source_rgb(cr, 1, 1, 1);
                     cairo_paint(cr);
                     DrawE(cr, 0, 0, 500, Rgba::Hex(0x000000));
                   }});
  }

  Card(out, "card_schulte", [](cairo_t* cr) {
    Ground(cr, kCardW, kCardH, Rgba::Hex(0xFFD6A8), palette::kWhite);
    // The grid of 380 is centred: 110 is left on either side and 70 above and below.
    Grid(cr, kCardW / 2.0 - 190, 70, 380, 3);
  });
  const double angles[] = {0, 90, 270};
  for (int v = 0; v < 3; ++v) {
    // The capture copies the whole `angles` array, so the picture can still be drawn after this
    // function has returned.
    Card(out, "card_postpone" + std::to_string(v), [v, angles](cairo_t* cr) {
      const Rgba tops[] = {Rgba::Hex(0xC9E8FF), Rgba::Hex(0xD7F5C9), Rgba::Hex(0xF3DDFF)};
      Ground(cr, kCardW, kCardH, tops[v], palette::kWhite);
      RoundedRect(cr, 90, 60, 420, 400, 40);
      SetColor(cr, palette::kWhite);
      cairo_fill(cr);
      if (v == 0) {
        DrawRotatedE(cr, 220, 260, 180, angles[0], palette::kInk);
        DrawRotatedE(cr, 390, 290, 90, angles[1], palette::kInk);
      } else if (v == 1) {
        // These three open down, left and up.
        DrawRotatedE(cr, 180, 150, 70, 90, palette::kInk);
        DrawRotatedE(cr, 400, 220, 120, 180, palette::kInk);
        DrawRotatedE(cr, 250, 360, 90, 270, palette::kInk);
      } else {
        // The circle's radius of 170 leaves room for the letter inside: half the diagonal of a
        // square of side 200 is about 141.
        cairo_arc(cr, 300, 260, 170, 0, 2 * M_PI);
        Dashed(cr, 8, palette::kAccent);
        DrawRotatedE(cr, 300, 260, 200, 270, palette::kInk);
      }
    });
  }
  for (int lesson = 0; lesson < 6; ++lesson)
    Card(out, "card_lesson" + std::to_string(lesson),
         [lesson](cairo_t* cr) { LessonCard(cr, lesson); });
  Card(out, "card_video", [](cairo_t* cr) {
    Ground(cr, kCardW, kCardH, palette::kSkyTop, palette::kSkyBottom);
    // Painted from back to front: sky objects, then the opaque hills, then the trees that stand on
    // them, and the badge over all.
    Sun(cr, 470, 110, 50);
    Cloud(cr, 160, 110, 90, 0.9);
    Hills(cr, kCardW, kCardH);
    Tree(cr, 120, 470, 180);
    Tree(cr, 230, 450, 140);
    PlayBadge(cr, 300, 280, 80);
  });
  Card(out, "card_far", [](cairo_t* cr) {
    Ground(cr, kCardW, kCardH, Rgba::Hex(0x9FD8FF), palette::kSkyBottom);
    Hills(cr, kCardW, kCardH);
    // Small trees at the arrow's far end make the distance readable; on the video card above they
    // are 180 and 140 high.
    Tree(cr, 470, 430, 90);
    Tree(cr, 520, 440, 70);
    Arrow(cr, 110, 400, 420, 300, 14, palette::kAccent);
    PlayBadge(cr, 140, 140, 70);
  });
  Card(out, "card_stereo", [](cairo_t* cr) {
    Ground(cr, kCardW, kCardH, Rgba::Hex(0xFFE9B8), palette::kWhite);
    Ball(cr, 190, 170, 70, Rgba::Hex(0xFF6B6B));
    Ball(cr, 400, 140, 55, Rgba::Hex(0x4DB8FF));
    Ball(cr, 320, 250, 45, palette::kGreen);
    Glasses3D(cr, 300, 390, 360);
  });
  Card(out, "card_soon", [](cairo_t* cr) {
    Ground(cr, kCardW, kCardH, Rgba::Hex(0xE3E8EE), palette::kWhite);
    Star(cr, 300, 250, 150, Rgba::Hex(0xFFC531));
    Star(cr, 130, 130, 40, Rgba::Hex(0xFFE08A));
    Star(cr, 480, 380, 50, Rgba::Hex(0xFFE08A));
  });

  Poster(out, "poster_notmyopia", [](cairo_t* cr) {
    Ground(cr, kPosterW, kPosterH, Rgba::Hex(0x7CC8FF), palette::kSkyBottom);
    Sun(cr, 360, 110, 50);
    Hills(cr, kPosterW, kPosterH);
    // The eyes look up and to the right, toward the sun.
    Eyes(cr, kPosterW, 300, 70, 0.3, -0.3);
    Tree(cr, 100, 560, 160);
  });
  Poster(out, "poster_improve", [](cairo_t* cr) {
    Ground(cr, kPosterW, kPosterH, Rgba::Hex(0xB9F0C8), palette::kWhite);
    // The letters shrink down the column while their directions go right, down, left, up and right
    // again.
    const double sizes[] = {150, 110, 80, 56, 40};
    const double rot[] = {0, 90, 180, 270, 0};
    double y = 110;
    for (int i = 0; i < 5; ++i) {
      DrawRotatedE(cr, 190, y, sizes[i], rot[i], palette::kInk);
      // The step follows the size of the letter just drawn, so the rows close up without touching:
      // the centres fall at 110, 250, 366, 464 and 547.6, and the first gap is 140 - 75 - 55 = 10.
      y += sizes[i] * 0.6 + 50;
    }
    Arrow(cr, 370, 540, 370, 120, 18, palette::kAccent);
  });
  Poster(out, "poster_exercise", [](cairo_t* cr) {
    Ground(cr, kPosterW, kPosterH, Rgba::Hex(0xFFE0B8), palette::kWhite);
    cairo_arc(cr, kPosterW / 2.0, 220, 130, 0, 2 * M_PI);
    Dashed(cr, 10, palette::kAccent);
    // The ball rides on the circle's rightmost point, 130 from its centre, and the eyes below look
    // to that side.
    Ball(cr, kPosterW / 2.0 + 130, 220, 30, palette::kAccent);
    Eyes(cr, kPosterW, 440, 70, 0.7, 0);
  });
  Poster(out, "poster_focus", [](cairo_t* cr) {
    Ground(cr, kPosterW, kPosterH, Rgba::Hex(0xE2D6FF), palette::kWhite);
    // Four cells of 90 a side make 360, centred in the width of 460. The grid ends at y = 480,
    // above the frame's name band.
    Grid(cr, 50, 120, 360, 4);
    Star(cr, 380, 80, 40, Rgba::Hex(0xFFC531));
  });
  Poster(out, "poster_class", [](cairo_t* cr) {
    Ground(cr, kPosterW, kPosterH, Rgba::Hex(0xCFF3F0), palette::kWhite);
    // An open book with a play badge above it.
    cairo_move_to(cr, 70, 400);
    cairo_curve_to(cr, 150, 360, 200, 370, 230, 400);
    cairo_line_to(cr, 230, 560);
    cairo_curve_to(cr, 200, 530, 150, 520, 70, 560);
    cairo_close_path(cr);
    // The right page mirrors the left about the spine at x = 230: 70 becomes 390, 150 becomes 310
    // and 200 becomes 260. A change to one page needs the same change to the other.
    cairo_move_to(cr, 390, 400);
    cairo_curve_to(cr, 310, 360, 260, 370, 230, 400);
    cairo_line_to(cr, 230, 560);
    cairo_curve_to(cr, 260, 530, 310, 520, 390, 560);
    cairo_close_path(cr);
    SetColor(cr, palette::kWhite);
    // Both pages are filled as one path, which is kept so that the stroke can follow it and ink
    // the spine they share.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 8);
    SetColor(cr, palette::kInk);
    cairo_stroke(cr);
    PlayBadge(cr, 230, 220, 100);
  });
  Poster(out, "poster_soon", [](cairo_t* cr) {
    Ground(cr, kPosterW, kPosterH, Rgba::Hex(0xE3E8EE), palette::kWhite);
    Star(cr, 230, 300, 170, Rgba::Hex(0xFFC531));
    Star(cr, 90, 120, 40, Rgba::Hex(0xFFE08A));
    Star(cr, 370, 520, 50, Rgba::Hex(0xFFE08A));
  });
}

}  // namespace art
