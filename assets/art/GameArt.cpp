// Pictures of the package Game: the five level badges every game's result screen shows
// (`game_test_lv1` to `game_test_lv5`, medals numbered 1 to 5 with as many stars) and the icons
// of the four menu cards.
#include <cairo.h>

#include <cmath>
#include <string>

#include "Art.h"

namespace art {
namespace {

constexpr int kBadgeSide = 320;
constexpr int kIconSide = 240;

struct Medal {
  unsigned face;
  unsigned ribbonA;
  unsigned ribbonB;
};

// From a first step to the champion's gold: blue, green, bronze, silver, gold.
constexpr Medal kMedals[5] = {{0x6FC3F7, 0x3FA9F5, 0x8FD3FF},
                              {0x7ED98A, 0x3FB45A, 0xA8E6B2},
                              {0xE8A060, 0xC7763A, 0xF2C194},
                              {0xC9D3DE, 0x8FA3B8, 0xE4EAF0},
                              {0xFFD34D, 0xF2A33A, 0xFFE58A}};

void Star(cairo_t* cr, double cx, double cy, double r) {
  for (int i = 0; i < 10; ++i) {
    const double a = -M_PI / 2 + i * M_PI / 5;
    const double rr = (i % 2 == 0) ? r : r * 0.45;
    const double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  cairo_close_path(cr);
}

// A big digit drawn with strokes, so it needs no font at build time.
void Digit(cairo_t* cr, int digit, double cx, double cy, double h) {
  const double w = h * 0.56;
  cairo_save(cr);
  cairo_translate(cr, cx - w / 2, cy - h / 2);
  auto M = [cr](double x, double y) { cairo_move_to(cr, x, y); };
  auto L = [cr](double x, double y) { cairo_line_to(cr, x, y); };
  switch (digit) {
    case 1:
      M(w * 0.2, h * 0.22), L(w * 0.6, 0), L(w * 0.6, h);
      M(w * 0.2, h), L(w * 0.95, h);
      break;
    case 2:
      cairo_arc(cr, w / 2, h * 0.27, w / 2, M_PI * 1.05, M_PI * 2.2);
      L(0, h), L(w, h);
      break;
    case 3:
      cairo_arc(cr, w / 2, h * 0.26, w / 2 * 0.92, M_PI * 1.1, M_PI * 2.5);
      cairo_new_sub_path(cr);
      cairo_arc(cr, w / 2, h * 0.73, w / 2, M_PI * 1.5, M_PI * 2.9);
      break;
    case 4:
      M(w * 0.72, h), L(w * 0.72, 0), L(0, h * 0.7), L(w, h * 0.7);
      break;
    case 5:
      M(w * 0.95, 0), L(w * 0.12, 0), L(w * 0.05, h * 0.45);
      cairo_arc(cr, w / 2, h * 0.68, w / 2 * 1.02, M_PI * 1.25, M_PI * 2.85);
      break;
    default:
      break;
  }
  cairo_restore(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void DrawBadge(cairo_t* cr, int level, double s) {
  const Medal& m = kMedals[level - 1];
  const double c = s / 2, my = s * 0.58, r = s * 0.33;
  // Two ribbon tails behind the medal.
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, c + side * s * 0.06, my);
    cairo_line_to(cr, c + side * s * 0.30, s * 0.04);
    cairo_line_to(cr, c + side * s * 0.14, s * 0.04);
    cairo_line_to(cr, c - side * s * 0.10, my);
    cairo_close_path(cr);
    SetColor(cr, Rgba::Hex(side < 0 ? m.ribbonA : m.ribbonB));
    cairo_fill(cr);
  }
  // The medal: a darker rim, the face with a soft light from the top left.
  cairo_arc(cr, c, my + s * 0.015, r, 0, 2 * M_PI);
  SetColor(cr, Rgba::Hex(m.face).Darker(0.7));
  cairo_fill(cr);
  cairo_arc(cr, c, my, r, 0, 2 * M_PI);
  cairo_pattern_t* p = cairo_pattern_create_radial(c - r * 0.35, my - r * 0.4, r * 0.1, c, my, r);
  const Rgba face = Rgba::Hex(m.face);
  const Rgba light = face.Darker(1.45);
  cairo_pattern_add_color_stop_rgb(p, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(p, 1, face.r, face.g, face.b);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_arc(cr, c, my, r * 0.8, 0, 2 * M_PI);
  SetColor(cr, Rgba::Hex(0xFFFFFF).WithAlpha(0.55));
  cairo_set_line_width(cr, s * 0.016);
  cairo_stroke(cr);
  // The number, with a white outline so it reads on every face colour.
  cairo_set_line_width(cr, s * 0.075);
  SetColor(cr, Rgba::Hex(0xFFFFFF));
  Digit(cr, level, c, my - s * 0.02, r * 0.9);
  cairo_set_line_width(cr, s * 0.045);
  SetColor(cr, face.Darker(0.5));
  Digit(cr, level, c, my - s * 0.02, r * 0.9);
  // As many stars as the level, in an arc at the bottom of the medal.
  for (int i = 0; i < level; ++i) {
    const double t = level == 1 ? 0.5 : static_cast<double>(i) / (level - 1);
    const double a = M_PI * (0.5 + (0.5 - t) * 0.5 * (level - 1) / 4.0 * 1.6);
    const double sx = c + std::cos(a) * r * 0.93, sy = my + std::sin(a) * r * 0.93;
    Star(cr, sx, sy, s * 0.045);
    SetColor(cr, Rgba::Hex(0xFFF3B0));
    cairo_fill_preserve(cr);
    SetColor(cr, Rgba::Hex(0xE0901C));
    cairo_set_line_width(cr, s * 0.008);
    cairo_stroke(cr);
  }
}

// Colour game: a grid of orange squares, one of them a shade lighter, and a magnifying glass.
void DrawColorIcon(cairo_t* cr, double s) {
  const double cell = s * 0.22, gap = s * 0.05, x0 = s * 0.14, y0 = s * 0.14;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      RoundedRect(cr, x0 + c * (cell + gap), y0 + r * (cell + gap), cell, cell, cell * 0.22);
      SetColor(cr, (r == 1 && c == 2) ? Rgba::Hex(0xF7C27A) : Rgba::Hex(0xF2A33A));
      cairo_fill(cr);
    }
  }
  const double gx = x0 + 2 * (cell + gap) + cell / 2, gy = y0 + (cell + gap) + cell / 2;
  cairo_arc(cr, gx, gy, cell * 0.72, 0, 2 * M_PI);
  SetColor(cr, palette::kInk);
  cairo_set_line_width(cr, s * 0.04);
  cairo_stroke(cr);
  cairo_move_to(cr, gx + cell * 0.5, gy + cell * 0.5);
  cairo_line_to(cr, gx + cell * 1.05, gy + cell * 1.05);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, s * 0.07);
  cairo_stroke(cr);
}

// Letters game: three cards "E E F", the odd one ringed.
void DrawLettersIcon(cairo_t* cr, double s) {
  const char* letters[3] = {"E", "F", "E"};
  const double w = s * 0.26, h = s * 0.36, gap = s * 0.04;
  const double x0 = (s - 3 * w - 2 * gap) / 2, y0 = s * 0.32;
  for (int i = 0; i < 3; ++i) {
    const double x = x0 + i * (w + gap);
    RoundedRect(cr, x, y0, w, h, w * 0.2);
    SetColor(cr, palette::kWhite);
    cairo_fill_preserve(cr);
    SetColor(cr, Rgba::Hex(i == 1 ? 0x2FA0C8 : 0xBFE3FA));
    cairo_set_line_width(cr, s * (i == 1 ? 0.03 : 0.015));
    cairo_stroke(cr);
    // The letter's bars: an E has three, an F two.
    const double lx = x + w * 0.3, lw = w * 0.42, top = y0 + h * 0.22, lh = h * 0.56;
    cairo_move_to(cr, lx + lw, top);
    cairo_line_to(cr, lx, top);
    cairo_line_to(cr, lx, top + lh);
    if (letters[i][0] == 'E') cairo_line_to(cr, lx + lw, top + lh);
    cairo_move_to(cr, lx, top + lh / 2);
    cairo_line_to(cr, lx + lw * 0.8, top + lh / 2);
    SetColor(cr, palette::kInk);
    cairo_set_line_width(cr, s * 0.035);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
  Star(cr, x0 + 1.5 * w + gap, y0 - s * 0.12, s * 0.08);
  SetColor(cr, Rgba::Hex(0xFFD34D));
  cairo_fill(cr);
}

// Pairs game: two striped discs that match, joined by a dotted arc.
void DrawPairsIcon(cairo_t* cr, double s) {
  const double r = s * 0.2;
  const double centres[2][2] = {{s * 0.28, s * 0.6}, {s * 0.72, s * 0.6}};
  for (const auto& p : centres) {
    cairo_save(cr);
    cairo_arc(cr, p[0], p[1], r, 0, 2 * M_PI);
    cairo_clip(cr);
    SetColor(cr, Rgba::Hex(0x9A9A9A));
    cairo_paint(cr);
    cairo_translate(cr, p[0], p[1]);
    cairo_rotate(cr, M_PI / 4);
    for (int i = -3; i <= 3; ++i) {
      cairo_rectangle(cr, i * r * 0.36 - r * 0.09, -r, r * 0.18, 2 * r);
    }
    SetColor(cr, Rgba::Hex(0xF4F4F4));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_arc(cr, p[0], p[1], r, 0, 2 * M_PI);
    SetColor(cr, Rgba::Hex(0x7A8CF0));
    cairo_set_line_width(cr, s * 0.03);
    cairo_stroke(cr);
  }
  const double dash[] = {s * 0.001, s * 0.05};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, s * 0.035);
  cairo_arc(cr, s / 2, s * 0.46, s * 0.22, M_PI * 1.12, M_PI * 1.88);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

// Training game: a tumbling E with an arrow showing where it points.
void DrawTrainingIcon(cairo_t* cr, double s) {
  const double side = s * 0.44, x = s * 0.16, y = (s - side) / 2, st = side / 5;
  SetColor(cr, palette::kInk);
  cairo_rectangle(cr, x, y, st, side);
  cairo_rectangle(cr, x, y, side, st);
  cairo_rectangle(cr, x, y + 2 * st, side, st);
  cairo_rectangle(cr, x, y + 4 * st, side, st);
  cairo_fill(cr);
  const double ax = x + side + s * 0.08, ay = s / 2;
  cairo_move_to(cr, ax, ay);
  cairo_line_to(cr, ax + s * 0.2, ay);
  SetColor(cr, Rgba::Hex(0x8C6CF0));
  cairo_set_line_width(cr, s * 0.06);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_move_to(cr, ax + s * 0.27, ay);
  cairo_line_to(cr, ax + s * 0.15, ay - s * 0.1);
  cairo_line_to(cr, ax + s * 0.15, ay + s * 0.1);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// The round timer of the play screens: a stopwatch face with one hand.
void DrawClock(cairo_t* cr, double s) {
  const double c = s / 2, r = s * 0.38;
  cairo_rectangle(cr, c - s * 0.08, s * 0.02, s * 0.16, s * 0.1);
  SetColor(cr, palette::kInk);
  cairo_fill(cr);
  cairo_arc(cr, c, c + s * 0.05, r, 0, 2 * M_PI);
  SetColor(cr, palette::kWhite);
  cairo_fill_preserve(cr);
  SetColor(cr, palette::kInk);
  cairo_set_line_width(cr, s * 0.08);
  cairo_stroke(cr);
  cairo_move_to(cr, c, c + s * 0.05);
  cairo_line_to(cr, c + r * 0.45, c + s * 0.05 - r * 0.55);
  SetColor(cr, palette::kAccent);
  cairo_set_line_width(cr, s * 0.08);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// Every icon sits on a pale disc in its game's colour.
void IconGround(cairo_t* cr, double s, unsigned colour) {
  cairo_arc(cr, s / 2, s / 2, s * 0.48, 0, 2 * M_PI);
  SetColor(cr, Rgba::Hex(colour));
  cairo_fill(cr);
}

}  // namespace

void AddGame(std::vector<Picture>& out) {
  const std::string p = "Game";
  for (int level = 1; level <= 5; ++level) {
    out.push_back({p, "game_test_lv" + std::to_string(level) + ".png", kBadgeSide, kBadgeSide,
                   [level](cairo_t* cr) { DrawBadge(cr, level, kBadgeSide); }});
  }
  out.push_back({p, "game_clock.png", 96, 96, [](cairo_t* cr) { DrawClock(cr, 96); }});
  const double s = kIconSide;
  out.push_back({p, "game_icon_color.png", kIconSide, kIconSide, [s](cairo_t* cr) {
                   IconGround(cr, s, 0xFFF1DC);
                   DrawColorIcon(cr, s);
                 }});
  out.push_back({p, "game_icon_letters.png", kIconSide, kIconSide, [s](cairo_t* cr) {
                   IconGround(cr, s, 0xE0F3FA);
                   DrawLettersIcon(cr, s);
                 }});
  out.push_back({p, "game_icon_pairs.png", kIconSide, kIconSide, [s](cairo_t* cr) {
                   IconGround(cr, s, 0xE8EBFF);
                   DrawPairsIcon(cr, s);
                 }});
  out.push_back({p, "game_icon_training.png", kIconSide, kIconSide, [s](cairo_t* cr) {
                   IconGround(cr, s, 0xEFE6FF);
                   DrawTrainingIcon(cr, s);
                 }});
}

}  // namespace art
