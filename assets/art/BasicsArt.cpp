// Pictures of the shared package Basics: the sky background, the pill buttons in their normal and
// pressed looks, the close button, the switch, the selection marks, the dialog card and the nine
// children's avatars.
#include <cmath>
#include <string>

#include "Art.h"

namespace art {

void DrawSky(cairo_t* cr, double w, double h) {
  cairo_rectangle(cr, 0, 0, w, h);
  VerticalGradient(cr, 0, h, palette::kSkyTop, palette::kSkyBottom);
  cairo_fill(cr);
  // A low sun glow in the upper right and a few clouds drifting across.
  cairo_pattern_t* glow =
      cairo_pattern_create_radial(w * 0.86, h * 0.12, 0, w * 0.86, h * 0.12, h * 0.45);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.98, 0.85, 0.75);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.98, 0.85, 0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  Cloud(cr, w * 0.12, h * 0.16, h * 0.16, 0.85);
  Cloud(cr, w * 0.42, h * 0.09, h * 0.10, 0.6);
  Cloud(cr, w * 0.70, h * 0.26, h * 0.13, 0.7);
  Cloud(cr, w * 0.92, h * 0.58, h * 0.12, 0.5);
  Cloud(cr, w * 0.06, h * 0.66, h * 0.10, 0.45);
  // Soft green hills along the bottom edge.
  cairo_move_to(cr, 0, h);
  cairo_curve_to(cr, w * 0.20, h * 0.80, w * 0.40, h * 0.86, w * 0.55, h * 0.93);
  cairo_curve_to(cr, w * 0.70, h * 0.84, w * 0.88, h * 0.82, w, h * 0.90);
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 0.62, 0.87, 0.62, 0.9);
  cairo_fill(cr);
}

namespace {

void DrawCloseButton(cairo_t* cr, double s, bool pressed) {
  double c = s / 2, r = s * 0.40;
  cairo_arc(cr, c, c + s * 0.03, r, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0.1, 0.25, 0.4, 0.25);
  cairo_fill(cr);
  cairo_arc(cr, c, pressed ? c + s * 0.02 : c, r, 0, 2 * M_PI);
  SetColor(cr, pressed ? palette::kWhite.Darker(0.88) : palette::kWhite);
  cairo_fill_preserve(cr);
  SetColor(cr, palette::kAccent);
  cairo_set_line_width(cr, s * 0.05);
  cairo_stroke(cr);
  double a = r * 0.42, cy = pressed ? c + s * 0.02 : c;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, s * 0.09);
  SetColor(cr, pressed ? palette::kAccentDeep : palette::kAccent);
  cairo_move_to(cr, c - a, cy - a);
  cairo_line_to(cr, c + a, cy + a);
  cairo_move_to(cr, c + a, cy - a);
  cairo_line_to(cr, c - a, cy + a);
  cairo_stroke(cr);
}

void DrawSwitch(cairo_t* cr, double w, double h, bool on) {
  double th = h * 0.62, ty = (h - th) / 2, tx = w * 0.06, tw = w * 0.88;
  RoundedRect(cr, tx, ty, tw, th, th / 2);
  SetColor(cr, on ? palette::kGreen : Rgba::Hex(0xC9D6E2));
  cairo_fill(cr);
  double kr = th * 0.42;
  double kx = on ? tx + tw - th / 2 : tx + th / 2;
  cairo_arc(cr, kx, h / 2 + 3, kr, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.15);
  cairo_fill(cr);
  cairo_arc(cr, kx, h / 2, kr, 0, 2 * M_PI);
  SetColor(cr, palette::kWhite);
  cairo_fill(cr);
  if (on) {  // a small tick on the knob says "yes" without words
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, kr * 0.22);
    SetColor(cr, palette::kGreen);
    cairo_move_to(cr, kx - kr * 0.40, h / 2);
    cairo_line_to(cr, kx - kr * 0.08, h / 2 + kr * 0.32);
    cairo_line_to(cr, kx + kr * 0.42, h / 2 - kr * 0.30);
    cairo_stroke(cr);
  }
}

// A soft halo drawn around a pressed or focused button (the centre is empty).
void DrawSelectRing(cairo_t* cr, double w, double h) {
  double r = h / 2;
  for (int i = 0; i < 6; ++i) {
    double g = i * 2.0;
    RoundedRect(cr, 2 + g, 2 + g, w - 4 - 2 * g, h - 4 - 2 * g, r - g);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.10 + 0.08 * i);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
}

// The mark of a chosen card: an accent frame with a tick badge in the top-right corner.
void DrawCoverCheck(cairo_t* cr, double s) {
  RoundedRect(cr, 5, 5, s - 10, s - 10, 36);
  SetColor(cr, palette::kAccent);
  cairo_set_line_width(cr, 10);
  cairo_stroke(cr);
  double bx = s - 44, by = 44, br = 30;
  cairo_arc(cr, bx, by, br, 0, 2 * M_PI);
  SetColor(cr, palette::kAccent);
  cairo_fill(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 8);
  SetColor(cr, palette::kWhite);
  cairo_move_to(cr, bx - 13, by + 1);
  cairo_line_to(cr, bx - 3, by + 11);
  cairo_line_to(cr, bx + 14, by - 10);
  cairo_stroke(cr);
}

void DrawCard(cairo_t* cr, double w, double h, double radius) {
  SoftShadow(cr, 20, 20, w - 40, h - 40, radius, 18, 0.35);
  RoundedRect(cr, 20, 20, w - 40, h - 40, radius);
  SetColor(cr, palette::kWhite);
  cairo_fill(cr);
}

void DrawDialog(cairo_t* cr, double w, double h) {
  DrawCard(cr, w, h, 56);
  // A pale sky band across the top with a small cloud: the card feels part of the sky.
  cairo_save(cr);
  RoundedRect(cr, 20, 20, w - 40, h - 40, 56);
  cairo_clip(cr);
  cairo_rectangle(cr, 20, 20, w - 40, 150);
  VerticalGradient(cr, 20, 170, Rgba::Hex(0xCDEBFF), Rgba::Hex(0xF2FAFF));
  cairo_fill(cr);
  Cloud(cr, w - 150, 90, 70, 0.95);
  Cloud(cr, 130, 110, 46, 0.85);
  cairo_restore(cr);
}

void DrawSkipIcon(cairo_t* cr, double s) {
  SetColor(cr, palette::kWhite);
  for (int i = 0; i < 2; ++i) {
    double x = s * (0.18 + 0.32 * i);
    cairo_move_to(cr, x, s * 0.22);
    cairo_line_to(cr, x + s * 0.34, s * 0.5);
    cairo_line_to(cr, x, s * 0.78);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
}

// One friendly face: the hair style, the colours and glasses vary from child to child.
struct Face {
  unsigned backdrop, skin, hair;
  int style;  // 0 short, 1 pigtails, 2 curly, 3 bun, 4 spiky, 5 long, 6 bob, 7 cap, 8 ponytail
  bool glasses;
};

const Face kFaces[9] = {
    {0xBEE6FF, 0xFFD9B8, 0x5A3A22, 0, false}, {0xFFD6E5, 0xF6C9A0, 0x2B2B2B, 1, false},
    {0xD8F5C8, 0xC98E64, 0x1E1E1E, 2, true},  {0xFFF0B8, 0xFFE0C4, 0xC8742E, 3, false},
    {0xE4DAFF, 0xEDBE94, 0x3C2A1A, 4, false}, {0xFFDCC2, 0x9A6844, 0x161616, 5, false},
    {0xC9F0EC, 0xFFD2B0, 0xE0B04A, 6, true},  {0xFFE1F0, 0xF2C29C, 0x6B3F22, 7, false},
    {0xD9ECFF, 0xD9A177, 0x4A2E1C, 8, false},
};

void DrawFace(cairo_t* cr, double s, const Face& f) {
  const double c = s / 2;
  cairo_arc(cr, c, c, s * 0.48, 0, 2 * M_PI);
  SetColor(cr, Rgba::Hex(f.backdrop));
  cairo_fill(cr);
  cairo_save(cr);
  cairo_arc(cr, c, c, s * 0.48, 0, 2 * M_PI);
  cairo_clip(cr);
  Rgba skin = Rgba::Hex(f.skin), hair = Rgba::Hex(f.hair);
  const double hy = s * 0.54, hr = s * 0.27;  // head centre and radius
  // Shoulders and a T-shirt in a colour picked from the backdrop's opposite side.
  cairo_arc(cr, c, s * 1.04, s * 0.36, M_PI, 2 * M_PI);
  SetColor(cr, Rgba::Hex(f.backdrop).Darker(0.72));
  cairo_fill(cr);
  // Hair that falls behind the head.
  SetColor(cr, hair);
  if (f.style == 5) {
    RoundedRect(cr, c - hr * 1.18, hy - hr * 0.9, hr * 2.36, hr * 2.3, hr * 0.9);
    cairo_fill(cr);
  } else if (f.style == 6) {
    RoundedRect(cr, c - hr * 1.16, hy - hr * 1.0, hr * 2.32, hr * 1.75, hr * 0.8);
    cairo_fill(cr);
  } else if (f.style == 1) {
    for (int side = -1; side <= 1; side += 2) {
      cairo_arc(cr, c + side * hr * 1.15, hy + hr * 0.1, hr * 0.36, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  } else if (f.style == 8) {
    cairo_save(cr);
    cairo_translate(cr, c + hr * 1.05, hy - hr * 0.1);
    cairo_rotate(cr, 0.5);
    cairo_scale(cr, 0.45, 1.0);
    cairo_arc(cr, 0, hr * 0.45, hr * 0.7, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
  } else if (f.style == 3) {
    cairo_arc(cr, c, hy - hr * 1.08, hr * 0.42, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  // Ears and head.
  SetColor(cr, skin.Darker(0.95));
  for (int side = -1; side <= 1; side += 2) {
    cairo_arc(cr, c + side * hr * 0.98, hy + hr * 0.08, hr * 0.2, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  cairo_arc(cr, c, hy, hr, 0, 2 * M_PI);
  SetColor(cr, skin);
  cairo_fill(cr);
  // Hair on top of the head.
  SetColor(cr, hair);
  switch (f.style) {
    case 2:  // curls: a crown of round puffs
      for (int i = 0; i < 9; ++i) {
        double a = M_PI + M_PI * i / 8.0;
        cairo_arc(cr, c + std::cos(a) * hr * 0.95, hy - hr * 0.15 + std::sin(a) * hr * 0.88,
                  hr * 0.28, 0, 2 * M_PI);
        cairo_fill(cr);
      }
      break;
    case 4:  // spiky: a short cap of hair with pointed tufts fanned over the crown
      cairo_arc(cr, c, hy - hr * 0.05, hr * 1.03, M_PI * 1.02, M_PI * 1.98);
      cairo_close_path(cr);
      cairo_fill(cr);
      for (int i = 0; i < 7; ++i) {
        double a = M_PI * (1.10 + 0.8 * i / 6.0);
        double bx = c + std::cos(a) * hr * 0.9, by = hy - hr * 0.05 + std::sin(a) * hr * 0.9;
        double tx = c + std::cos(a) * hr * 1.32, ty = hy - hr * 0.05 + std::sin(a) * hr * 1.32;
        double nx = -std::sin(a) * hr * 0.2, ny = std::cos(a) * hr * 0.2;
        cairo_move_to(cr, bx - nx, by - ny);
        cairo_line_to(cr, tx, ty);
        cairo_line_to(cr, bx + nx, by + ny);
        cairo_close_path(cr);
        cairo_fill(cr);
      }
      break;
    case 7:  // a cap with a peak
      cairo_arc(cr, c, hy - hr * 0.18, hr * 1.02, M_PI, 2 * M_PI);
      SetColor(cr, palette::kAccent);
      cairo_fill(cr);
      RoundedRect(cr, c - hr * 0.2, hy - hr * 0.3, hr * 1.5, hr * 0.26, hr * 0.13);
      SetColor(cr, palette::kAccentDeep);
      cairo_fill(cr);
      cairo_arc(cr, c, hy - hr * 1.2, hr * 0.12, 0, 2 * M_PI);
      cairo_fill(cr);
      break;
    default:  // a rounded fringe with a side parting
      cairo_move_to(cr, c - hr * 1.03, hy + hr * 0.05);
      cairo_curve_to(cr, c - hr * 1.1, hy - hr * 1.3, c + hr * 1.1, hy - hr * 1.3, c + hr * 1.03,
                     hy + hr * 0.05);
      cairo_curve_to(cr, c + hr * 0.7, hy - hr * 0.35, c + hr * 0.1, hy - hr * 0.5, c - hr * 0.2,
                     hy - hr * 0.62);
      cairo_curve_to(cr, c - hr * 0.5, hy - hr * 0.3, c - hr * 0.8, hy - hr * 0.35, c - hr * 1.03,
                     hy + hr * 0.05);
      cairo_fill(cr);
      break;
  }
  if (f.style == 1 || f.style == 8) {  // hair bands
    SetColor(cr, palette::kAccent);
    double bx = f.style == 1 ? c - hr * 1.05 : c + hr * 0.95;
    cairo_arc(cr, bx, hy - hr * 0.18, hr * 0.11, 0, 2 * M_PI);
    cairo_fill(cr);
    if (f.style == 1) {
      cairo_arc(cr, c + hr * 1.05, hy - hr * 0.18, hr * 0.11, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
  // Eyes with a sparkle, rosy cheeks and a wide smile.
  const double ey = hy + hr * 0.08, ex = hr * 0.40;
  for (int side = -1; side <= 1; side += 2) {
    cairo_save(cr);
    cairo_translate(cr, c + side * ex, ey);
    cairo_scale(cr, 0.85, 1.0);
    cairo_arc(cr, 0, 0, hr * 0.14, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0.13, 0.13, 0.18);
    cairo_fill(cr);
    cairo_arc(cr, c + side * ex + hr * 0.04, ey - hr * 0.05, hr * 0.045, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_arc(cr, c + side * hr * 0.62, hy + hr * 0.38, hr * 0.13, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1.0, 0.45, 0.45, 0.35);
    cairo_fill(cr);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, c - hr * 0.32, hy + hr * 0.42);
  cairo_curve_to(cr, c - hr * 0.15, hy + hr * 0.70, c + hr * 0.15, hy + hr * 0.70, c + hr * 0.32,
                 hy + hr * 0.42);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.80, 0.25, 0.28);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, hr * 0.06);
  cairo_set_source_rgb(cr, 0.55, 0.18, 0.20);
  cairo_stroke(cr);
  if (f.glasses) {
    cairo_set_line_width(cr, hr * 0.07);
    SetColor(cr, palette::kBlue.Darker(0.8));
    for (int side = -1; side <= 1; side += 2) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, c + side * ex, ey, hr * 0.27, 0, 2 * M_PI);
    }
    cairo_move_to(cr, c - ex + hr * 0.27, ey);
    cairo_line_to(cr, c + ex - hr * 0.27, ey);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  // A white rim keeps the avatar crisp on any background.
  cairo_arc(cr, c, c, s * 0.48 - 3, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
}

}  // namespace

void AddBasics(std::vector<Picture>& out) {
  const std::string p = "Basics";
  out.push_back({p, "bg_sky.png", 1920, 1080, [](cairo_t* cr) { DrawSky(cr, 1920, 1080); }});
  struct Pill {
    const char* file;
    Rgba face;
    bool pressed;
  };
  const Pill pills[] = {{"btn_main.png", palette::kAccent, false},
                        {"btn_main_down.png", palette::kAccent, true},
                        {"btn_blue.png", palette::kBlue, false},
                        {"btn_blue_down.png", palette::kBlue, true}};
  for (const Pill& pill : pills) {
    out.push_back({p, pill.file, 360, 140,
                   [pill](cairo_t* cr) { PillButton(cr, 360, 140, pill.face, pill.pressed); }});
  }
  out.push_back(
      {p, "btn_close.png", 120, 120, [](cairo_t* cr) { DrawCloseButton(cr, 120, false); }});
  out.push_back(
      {p, "btn_close_down.png", 120, 120, [](cairo_t* cr) { DrawCloseButton(cr, 120, true); }});
  out.push_back(
      {p, "switch_off.png", 180, 120, [](cairo_t* cr) { DrawSwitch(cr, 180, 120, false); }});
  out.push_back(
      {p, "switch_on.png", 180, 120, [](cairo_t* cr) { DrawSwitch(cr, 180, 120, true); }});
  out.push_back(
      {p, "select_ring.png", 160, 140, [](cairo_t* cr) { DrawSelectRing(cr, 160, 140); }});
  out.push_back({p, "cover_check.png", 240, 240, [](cairo_t* cr) { DrawCoverCheck(cr, 240); }});
  out.push_back({p, "card.png", 240, 240, [](cairo_t* cr) { DrawCard(cr, 240, 240, 40); }});
  out.push_back({p, "tips_bg.png", 960, 600, [](cairo_t* cr) { DrawDialog(cr, 960, 600); }});
  out.push_back({p, "tips_owl.png", 220, 220, [](cairo_t* cr) { DrawOwl(cr, 220); }});
  out.push_back({p, "icon_skip.png", 64, 64, [](cairo_t* cr) { DrawSkipIcon(cr, 64); }});
  for (int i = 0; i < 9; ++i) {
    out.push_back({p, "eyetest_image_head" + std::to_string(i + 1) + ".png", 200, 200,
                   [i](cairo_t* cr) { DrawFace(cr, 200, kFaces[i]); }});
  }
}

}  // namespace art
