#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Art.h"

namespace art {

Rgba Rgba::Hex(unsigned rgb, double alpha) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

Rgba Rgba::Darker(double factor) const {
  if (factor <= 1.0) return {r * factor, g * factor, b * factor, a};
  double t = std::min(factor - 1.0, 1.0);
  return {r + (1 - r) * t, g + (1 - g) * t, b + (1 - b) * t, a};
}

void SetColor(cairo_t* cr, const Rgba& c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
  radius = std::min({radius, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void SoftShadow(cairo_t* cr, double x, double y, double w, double h, double radius, double spread,
                double alpha) {
  const int steps = 12;
  for (int i = steps; i >= 1; --i) {
    double grow = spread * i / steps;
    RoundedRect(cr, x - grow, y - grow + spread * 0.4, w + 2 * grow, h + 2 * grow, radius + grow);
    cairo_set_source_rgba(cr, 0.10, 0.25, 0.40, alpha / steps);
    cairo_fill(cr);
  }
}

void VerticalGradient(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void Cloud(cairo_t* cr, double cx, double cy, double size, double alpha) {
  cairo_set_source_rgba(cr, 1, 1, 1, alpha);
  const double puffs[][3] = {{-0.55, 0.10, 0.35},
                             {-0.15, -0.15, 0.48},
                             {0.30, -0.05, 0.40},
                             {0.62, 0.14, 0.28},
                             {0.05, 0.18, 0.38}};
  for (const auto& p : puffs) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + p[0] * size, cy + p[1] * size, p[2] * size, 0, 2 * M_PI);
  }
  cairo_fill(cr);
}

void PillButton(cairo_t* cr, double w, double h, const Rgba& face, bool pressed,
                const Rgba* outline) {
  const double lip = h * 0.07;
  const double inset = h * 0.04;
  const double faceH = h - lip - 2 * inset;
  const double radius = faceH / 2;
  // Lip (the button's side) below the face.
  RoundedRect(cr, inset, inset + lip, w - 2 * inset, faceH, radius);
  SetColor(cr, face.Darker(0.72));
  cairo_fill(cr);
  double top = pressed ? inset + lip * 0.85 : inset;
  Rgba f = pressed ? face.Darker(0.88) : face;
  RoundedRect(cr, inset, top, w - 2 * inset, faceH, radius);
  VerticalGradient(cr, top, top + faceH, f.Darker(1.12), f);
  cairo_fill_preserve(cr);
  if (outline) {
    SetColor(cr, *outline);
    cairo_set_line_width(cr, h * 0.035);
    cairo_stroke(cr);
  } else {
    cairo_new_path(cr);
  }
  // Highlight across the upper part of the face.
  RoundedRect(cr, inset + radius * 0.5, top + faceH * 0.10, w - 2 * inset - radius, faceH * 0.32,
              faceH * 0.16);
  cairo_set_source_rgba(cr, 1, 1, 1, pressed ? 0.12 : 0.28);
  cairo_fill(cr);
}

bool WritePng(const Picture& picture, const std::string& path) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
  picture.draw(cr);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (status == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(surface);
    status = cairo_surface_write_to_png(surface, path.c_str());
  }
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "artgen: %s: %s\n", path.c_str(), cairo_status_to_string(status));
    return false;
  }
  return true;
}

}  // namespace art
