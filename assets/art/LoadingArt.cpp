// Pictures of the loading screens: the start-up scene with its owl, the progress track and bar,
// the spinner of the small loading overlay and the toast's pill.
#include <cmath>
#include <string>

#include "Art.h"

namespace art {
namespace {

// Painted back to front, so the hills cover the sky and the flowers lie on the hills. Positions
// are fractions of w and h, but the flowers' radii are fixed pixels and don't grow with the scene.
void DrawLoadingScene(cairo_t* cr, double w, double h) {
  cairo_rectangle(cr, 0, 0, w, h);
  VerticalGradient(cr, 0, h, palette::kSkyTop, palette::kSkyBottom);
  cairo_fill(cr);
  Cloud(cr, w * 0.14, h * 0.20, h * 0.15, 0.9);
  Cloud(cr, w * 0.84, h * 0.15, h * 0.12, 0.8);
  Cloud(cr, w * 0.66, h * 0.42, h * 0.08, 0.5);
  Cloud(cr, w * 0.28, h * 0.52, h * 0.07, 0.45);
  // Rolling hills with a few little flowers.
  cairo_move_to(cr, 0, h);
  // The two curves meet at 62% of the width, forming the dip between the hills. The outline
  // started in the lower left corner, so closing it runs along the bottom edge.
  cairo_curve_to(cr, w * 0.25, h * 0.74, w * 0.50, h * 0.80, w * 0.62, h * 0.88);
  cairo_curve_to(cr, w * 0.78, h * 0.76, w * 0.92, h * 0.78, w, h * 0.84);
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.60, 0.86, 0.58);
  cairo_fill(cr);
  const double flowers[][2] = {{0.08, 0.93}, {0.20, 0.86}, {0.83, 0.90}, {0.93, 0.94}};
  for (const auto& fl : flowers) {
    double fx = w * fl[0], fy = h * fl[1];
    for (int i = 0; i < 5; ++i) {
      // Petals sit 72 degrees apart, 12 pixels from the centre. Neighbouring centres are about 14
      // pixels apart, less than two radii of 9, so the petals overlap; the yellow centre is
      // painted last to cover their inner ends.
      double a = 2 * M_PI * i / 5;
      cairo_arc(cr, fx + std::cos(a) * 12, fy + std::sin(a) * 12, 9, 0, 2 * M_PI);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_fill(cr);
    }
    cairo_arc(cr, fx, fy, 8, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1.0, 0.80, 0.25);
    cairo_fill(cr);
  }
}

// The second shape is inset by 6 on each side, which leaves a white rim. At a height of 64 the
// inner pill is 52 high with a radius of 26.
void DrawTrack(cairo_t* cr, double w, double h) {
  RoundedRect(cr, 0, 0, w, h, h / 2);
  SetColor(cr, palette::kWhite);
  cairo_fill(cr);
  RoundedRect(cr, 6, 6, w - 12, h - 12, (h - 12) / 2);
  SetColor(cr, Rgba::Hex(0xDCEFFC));
  cairo_fill(cr);
}

void DrawBar(cairo_t* cr, double w, double h) {
  // The same inset rectangle as in DrawTrack, so a bar laid over a track of equal size fills it
  // exactly up to the rim. Change both together.
  RoundedRect(cr, 6, 6, w - 12, h - 12, (h - 12) / 2);
  VerticalGradient(cr, 6, h - 6, palette::kAccent.Darker(1.2), palette::kAccent);
  cairo_fill(cr);
  // A translucent gloss near the top. For 240 by 64 it starts at x = 25.2 and is 189.6 wide and
  // 15.6 high, centred across the bar.
  RoundedRect(cr, 6 + h * 0.3, 10, w - 12 - h * 0.6, (h - 12) * 0.3, (h - 12) * 0.15);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_fill(cr);
}

void DrawSpinner(cairo_t* cr, double s) {
  const int dots = 12;
  for (int i = 0; i < dots; ++i) {
    // The quarter turn taken off puts dot 0 at the top; as y points down, the dots then run
    // clockwise.
    double a = 2 * M_PI * i / dots - M_PI / 2;
    double x = s / 2 + std::cos(a) * s * 0.36, y = s / 2 + std::sin(a) * s * 0.36;
    // Size and opacity grow together along the ring: for s = 160 the radius goes from 5.6 to 12.2
    // pixels and the alpha from 0.2 to about 0.93. The doubles come first in both products, so i /
    // dots isn't cut to zero.
    cairo_arc(cr, x, y, s * (0.035 + 0.045 * i / dots), 0, 2 * M_PI);
    Rgba c = palette::kAccent.WithAlpha(0.2 + 0.8 * i / dots);
    SetColor(cr, c);
    cairo_fill(cr);
  }
}

void DrawPill(cairo_t* cr, double w, double h, const Rgba& fill) {
  // Half the height as radius makes the ends semicircles, which needs w to be at least h.
  RoundedRect(cr, 0, 0, w, h, h / 2);
  SetColor(cr, fill);
  cairo_fill(cr);
}

}  // namespace

// A round owl with big bright eyes: the eye-care helper who waits with the child.
void DrawOwl(cairo_t* cr, double s) {
  // Everything is a fraction of s, so the owl scales as a whole. The parts overlap and depend on
  // their order: ears go under the body, and the belly, eyes and beak over it.
  const double c = s / 2;
  Rgba body = Rgba::Hex(0x9C7BD9), belly = Rgba::Hex(0xE9DEFF), wing = Rgba::Hex(0x7E5EC0);
  // Ears.
  SetColor(cr, body);
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, c + side * s * 0.20, s * 0.22);
    cairo_line_to(cr, c + side * s * 0.34, s * 0.06);
    cairo_line_to(cr, c + side * s * 0.38, s * 0.30);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  // Body.
  cairo_save(cr);
  // cairo transforms points as they are added, so the ellipse stays stretched after the restore,
  // and later parts are placed in the plain coordinates again.
  cairo_translate(cr, c, s * 0.55);
  cairo_scale(cr, 1.0, 1.1);
  cairo_arc(cr, 0, 0, s * 0.38, 0, 2 * M_PI);
  cairo_restore(cr);
  SetColor(cr, body);
  cairo_fill(cr);
  // Wings, waving on one side.
  SetColor(cr, wing);
  cairo_save(cr);
  cairo_translate(cr, c - s * 0.36, s * 0.62);
  // The rotation comes before the scale so that the narrow ellipse is tilted as a whole; the other
  // way round it would be skewed.
  cairo_rotate(cr, 0.3);
  cairo_scale(cr, 0.45, 1.0);
  cairo_arc(cr, 0, 0, s * 0.16, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, c + s * 0.37, s * 0.50);
  cairo_rotate(cr, -0.7);
  cairo_scale(cr, 0.45, 1.0);
  cairo_arc(cr, 0, 0, s * 0.16, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_fill(cr);
  // Belly with feather scallops.
  cairo_save(cr);
  cairo_translate(cr, c, s * 0.70);
  cairo_scale(cr, 1.0, 0.85);
  cairo_arc(cr, 0, 0, s * 0.22, 0, 2 * M_PI);
  cairo_restore(cr);
  SetColor(cr, belly);
  cairo_fill(cr);
  cairo_set_line_width(cr, s * 0.012);
  SetColor(cr, body.Darker(1.3));
  for (int row = 0; row < 2; ++row) {
    for (int i = -1; i <= 1; ++i) {
      // The second row moves by half a step of 0.09 and drops its third scallop, so two sit
      // centred below the gaps of three.
      double x = c + i * s * 0.09 + (row ? s * 0.045 : 0), y = s * (0.66 + row * 0.08);
      if (row && i == 1) continue;
      cairo_arc(cr, x, y, s * 0.035, 0.15 * M_PI, 0.85 * M_PI);
      cairo_stroke(cr);
    }
  }
  // Big eyes.
  for (int side = -1; side <= 1; side += 2) {
    double ex = c + side * s * 0.15, ey = s * 0.40;
    cairo_arc(cr, ex, ey, s * 0.13, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_arc(cr, ex + side * s * 0.01, ey + s * 0.01, s * 0.07, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.15, 0.14, 0.22);
    cairo_fill(cr);
    // The pupils shift outwards with `side`, but the highlight's 0.025 is added to the right in
    // both eyes, as if lit from one place.
    cairo_arc(cr, ex + side * s * 0.01 + s * 0.025, ey - s * 0.02, s * 0.022, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
  }
  // Beak and feet.
  cairo_move_to(cr, c - s * 0.04, s * 0.50);
  cairo_line_to(cr, c + s * 0.04, s * 0.50);
  cairo_line_to(cr, c, s * 0.57);
  cairo_close_path(cr);
  SetColor(cr, palette::kAccent);
  cairo_fill(cr);
  // The toes keep the beak's colour, which is still set.
  for (int side = -1; side <= 1; side += 2) {
    for (int t = -1; t <= 1; ++t) {
      cairo_arc(cr, c + side * s * 0.12 + t * s * 0.025, s * 0.96, s * 0.022, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
}

// Each size stands twice, in the entry and in the drawing call, and the two must agree or the art
// won't fit its picture.
void AddLoading(std::vector<Picture>& out) {
  const std::string p = "Loading";
  out.push_back(
      {p, "loading_bg.png", 1920, 1080, [](cairo_t* cr) { DrawLoadingScene(cr, 1920, 1080); }});
  out.push_back({p, "loading_owl.png", 420, 420, [](cairo_t* cr) { DrawOwl(cr, 420); }});
  out.push_back({p, "pb_track.png", 240, 64, [](cairo_t* cr) { DrawTrack(cr, 240, 64); }});
  out.push_back({p, "pb_bar.png", 240, 64, [](cairo_t* cr) { DrawBar(cr, 240, 64); }});
}

void AddLoad(std::vector<Picture>& out) {
  out.push_back({"Load", "load_spinner.png", 160, 160, [](cairo_t* cr) { DrawSpinner(cr, 160); }});
}

void AddToast(std::vector<Picture>& out) {
  // 120 high gives end radii of 60, so the straight middle is 120 wide.
  out.push_back({"Toast", "toast_bg.png", 240, 120,
                 [](cairo_t* cr) { DrawPill(cr, 240, 120, Rgba::Hex(0x1E2A38, 0.82)); }});
}

}  // namespace art
