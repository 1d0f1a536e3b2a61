// The letter pictures of the package DistinguishTest (`text_E`, `text_F`, ...): bold rounded
// strokes in ink on a clear ground, drawn large enough to stay sharp at the biggest cell. Similar
// letters keep the one stroke that tells them apart plainly visible: the tail of Q, the opening
// of C, the bars of I.
#include <cairo.h>

#include <cmath>
#include <string>

#include "Art.h"

namespace art {
namespace {

// The side of every letter picture; the largest cell of the game is about 430 units.
constexpr int kLetterSide = 512;

// Half an ellipse or more around (cx, cy) with radii (rx, ry), from angle a0 to a1 in degrees,
// clockwise on screen when `clockwise`. The stroke width stays even because the scale is undone
// before stroking.
void EllipseArc(cairo_t* cr, double cx, double cy, double rx, double ry, double a0, double a1,
                bool clockwise = true) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  if (clockwise) {
    cairo_arc(cr, 0, 0, 1, a0 * M_PI / 180, a1 * M_PI / 180);
  } else {
    cairo_arc_negative(cr, 0, 0, 1, a0 * M_PI / 180, a1 * M_PI / 180);
  }
  cairo_restore(cr);
}

// The letter's width in units of its height; the strokes are laid out in that box.
double LetterWidth(char letter) {
  switch (letter) {
    case 'I':
      return 0.42;
    case 'E':
    case 'F':
    case 'L':
      return 0.62;
    case 'B':
      return 0.64;
    case 'D':
    case 'N':
    case 'U':
      return 0.72;
    case 'V':
    case 'X':
    case 'Y':
      return 0.82;
    case 'O':
    case 'Q':
    case 'C':
      return 0.86;
    case 'M':
      return 0.92;
    case 'W':
      return 1.14;
    default:
      return 0;
  }
}

// The strokes of `letter` in a box of height 1 whose top-left corner is the origin.
void LetterPath(cairo_t* cr, char letter, double w) {
  auto M = [cr](double x, double y) { cairo_move_to(cr, x, y); };
  auto L = [cr](double x, double y) { cairo_line_to(cr, x, y); };
  switch (letter) {
    case 'E':
      M(w, 0), L(0, 0), L(0, 1), L(w, 1);
      M(0, 0.5), L(w * 0.82, 0.5);
      break;
    case 'F':
      M(w, 0), L(0, 0), L(0, 1);
      M(0, 0.5), L(w * 0.82, 0.5);
      break;
    case 'L':
      M(0, 0), L(0, 1), L(w, 1);
      break;
    case 'I':
      M(w / 2, 0), L(w / 2, 1);
      M(0, 0), L(w, 0);
      M(0, 1), L(w, 1);
      break;
    case 'D':
      M(0, 0), L(0, 1), L(w * 0.3, 1);
      EllipseArc(cr, w * 0.3, 0.5, w * 0.7, 0.5, 90, -90, false);
      cairo_close_path(cr);
      break;
    case 'B':
      M(0, 1), L(0, 0), L(w * 0.45, 0);
      EllipseArc(cr, w * 0.45, 0.25, w * 0.47, 0.25, -90, 90);
      L(0, 0.5);
      M(0, 0.5), L(w * 0.5, 0.5);
      EllipseArc(cr, w * 0.5, 0.75, w * 0.5, 0.25, -90, 90);
      L(0, 1);
      break;
    case 'O':
      cairo_new_sub_path(cr);
      EllipseArc(cr, w / 2, 0.5, w / 2, 0.5, 0, 360);
      cairo_close_path(cr);
      break;
    case 'Q':
      cairo_new_sub_path(cr);
      EllipseArc(cr, w / 2, 0.5, w / 2, 0.5, 0, 360);
      cairo_close_path(cr);
      M(w * 0.58, 0.68), L(w * 1.02, 1.06);
      break;
    case 'C':
      cairo_new_sub_path(cr);
      EllipseArc(cr, w / 2, 0.5, w / 2, 0.5, 45, 315);
      break;
    case 'U':
      M(0, 0), L(0, 1 - w / 2);
      EllipseArc(cr, w / 2, 1 - w / 2, w / 2, w / 2, 180, 0, false);
      L(w, 0);
      break;
    case 'V':
      M(0, 0), L(w / 2, 1), L(w, 0);
      break;
    case 'W':
      M(0, 0), L(w * 0.24, 1), L(w / 2, 0.28), L(w * 0.76, 1), L(w, 0);
      break;
    case 'Y':
      M(0, 0), L(w / 2, 0.5), L(w, 0);
      M(w / 2, 0.5), L(w / 2, 1);
      break;
    case 'X':
      M(0, 0), L(w, 1);
      M(w, 0), L(0, 1);
      break;
    case 'N':
      M(0, 1), L(0, 0), L(w, 1), L(w, 0);
      break;
    case 'M':
      M(0, 1), L(0, 0), L(w / 2, 0.62), L(w, 0), L(w, 1);
      break;
    default:
      break;
  }
}

void DrawLetter(cairo_t* cr, char letter, double side) {
  const double height = side * 0.6;
  const double w = LetterWidth(letter);
  cairo_save(cr);
  cairo_translate(cr, (side - w * height) / 2, (side - height) / 2);
  cairo_scale(cr, height, height);
  LetterPath(cr, letter, w);
  cairo_restore(cr);
  cairo_set_line_width(cr, height * 0.15);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColor(cr, palette::kInk);
  cairo_stroke(cr);
}

// Every letter of the game's similar pairs.
constexpr const char* kLetters = "EFLIDBQOCUVWYXNM";

}  // namespace

void AddDistinguishTest(std::vector<Picture>& out) {
  for (char letter : std::string(kLetters)) {
    out.push_back({"DistinguishTest", std::string("text_") + letter + ".png", kLetterSide,
                   kLetterSide, [letter](cairo_t* cr) { DrawLetter(cr, letter, kLetterSide); }});
  }
}

}  // namespace art
