// The questionnaire's hybrid pictures and its calm illustrations of the frequency questions.
#include <algorithm>
#include <cmath>
#include <string>

#include "SelfTestArt.h"

namespace art::selftest {
namespace {

// Draws square pictures whose positions, sizes and line widths are fractions of this side, so they
// scale together. The figure functions paint from back to front on a LinearCanvas and return one
// brightness per pixel, row by row; HybridPicture takes two such pictures of equal size, blurs
// both and merges them. The question scenes take another path: DrawFrequencyIllustration lays the
// sky on the caller's canvas, then paints the book, eyes, glyphs and arrows over it, so the order
// of the calls decides what hides what.
constexpr int kSide = kEyeHealthSide;

colour::Rgb Grey(double v) {
  return {v, v, v};
}

// Reads channel 1 alone, which is enough because the figures are painted with Grey, where the
// three channels are equal. A coloured canvas would lose its other two channels here. The
// row-by-row layout is the one GaussianBlur indexes.
std::vector<float> ToGrey(const LinearCanvas& c) {
  std::vector<float> out(static_cast<std::size_t>(c.width()) * c.height());
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      out[static_cast<std::size_t>(y) * c.width() + x] = static_cast<float>(c.At(x, y)[1]);
  return out;
}

// Adds the outline to the current path without painting it. The scale is undone before the caller
// strokes, so a flat ellipse still gets a line of even width. Both radii must be non-zero, since
// cairo rejects a scale of 0 and puts the context in an error state.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  // Without a new sub-path, cairo would draw a line from the previous point to the start of the
  // arc when several shapes share one path.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

// Adds four quarter circles clockwise from the top right corner; cairo_arc itself draws the
// straight edge from the end of one to the start of the next. Keep r at no more than half the
// shorter side, or the corners overlap.
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

}  // namespace

// Blurs a size x size picture in two passes, along the rows into tmp and then down the columns
// into out. A round Gaussian splits this way, so a pixel costs 2 * (2 * radius + 1) products
// instead of the square of that width. Sigma must be above 0: at 0 the middle weight becomes 0/0
// and spreads NaN through the result.
std::vector<float> GaussianBlur(const std::vector<float>& img, int size, double sigma) {
  // Weights beyond three sigmas are too small to matter. A sigma of 2 gives radius 6 and 13
  // weights.
  const int radius = static_cast<int>(std::ceil(3 * sigma));
  std::vector<double> k(2 * radius + 1);
  double sum = 0;
  for (int i = -radius; i <= radius; ++i)
    sum += k[i + radius] = std::exp(-i * i / (2 * sigma * sigma));
  // The weights must add up to 1, or flat areas would become lighter or darker with the blur.
  for (double& v : k) v /= sum;
  std::vector<float> tmp(img.size()), out(img.size());
  // Reads past an edge repeat the edge pixel, so the border does not fade toward black.
  auto at = [size](int v) { return std::clamp(v, 0, size - 1); };
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double s = 0;
      for (int i = -radius; i <= radius; ++i) s += k[i + radius] * img[y * size + at(x + i)];
      tmp[y * size + x] = static_cast<float>(s);
    }
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double s = 0;
      for (int i = -radius; i <= radius; ++i) s += k[i + radius] * tmp[at(y + i) * size + x];
      out[y * size + x] = static_cast<float>(s);
    }
  return out;
}

// Adds the fine detail of `sharp` (the picture minus its own blur) to a blurred `coarse`, so the
// first dominates close up and the second from afar. Where `sharp` is flat its detail is 0 and
// only the coarse part remains: a coarse value of 0.6 gives 0.55 * 0.6 + 0.12 = 0.45. Strong edges
// can leave the range, such as 0.12 - 0.9 * 0.3 = -0.15 over black, hence the clamp. Both pictures
// must hold size * size values.
std::vector<float> HybridPicture(const std::vector<float>& sharp, const std::vector<float>& coarse,
                                 int size, double sigmaSharp, double sigmaCoarse) {
  const std::vector<float> sharpLow = GaussianBlur(sharp, size, sigmaSharp);
  const std::vector<float> coarseLow = GaussianBlur(coarse, size, sigmaCoarse);
  std::vector<float> out(sharp.size());
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = std::clamp(0.55f * coarseLow[i] + 0.12f + 0.9f * (sharp[i] - sharpLow[i]), 0.f, 1.f);
  return out;
}

std::vector<float> WomanFigure() {
  LinearCanvas c(kSide, kSide);
  c.Clear(Grey(0.45));
  const double s = kSide;
  // Shoulders and neck.
  c.Fill([&](cairo_t* cr) { Ellipse(cr, s * 0.5, s * 1.02, s * 0.36, s * 0.22); }, Grey(0.12));
  // The neck runs from 0.62 to 0.82 and the shoulders peak at 0.80, so the two overlap and no
  // ground shows between them.
  c.Fill([&](cairo_t* cr) { cairo_rectangle(cr, s * 0.44, s * 0.62, s * 0.12, s * 0.2); },
         Grey(0.7));
  // Chin-length hair behind the face, the face, the fringe.
  c.Fill(
      [&](cairo_t* cr) {
        cairo_move_to(cr, s * 0.24, s * 0.70);
        // A curve does not reach its control points: ends at 0.70 and controls at 0.20 put the top
        // of the hair at 0.25 * 0.70 + 0.75 * 0.20 = 0.325. Allow for this when moving the hair.
        cairo_curve_to(cr, s * 0.16, s * 0.20, s * 0.84, s * 0.20, s * 0.76, s * 0.70);
        cairo_close_path(cr);
      },
      Grey(0.04));
  c.Fill([&](cairo_t* cr) { Ellipse(cr, s * 0.5, s * 0.48, s * 0.19, s * 0.24); }, Grey(0.75));
  c.Fill(
      [&](cairo_t* cr) {
        cairo_move_to(cr, s * 0.30, s * 0.42);
        cairo_curve_to(cr, s * 0.30, s * 0.20, s * 0.70, s * 0.20, s * 0.70, s * 0.42);
        // The way back forms the lower edge of the fringe, about 0.36 high at the middle, while
        // the first curve peaks at 0.255.
        cairo_curve_to(cr, s * 0.6, s * 0.34, s * 0.42, s * 0.33, s * 0.30, s * 0.42);
        cairo_close_path(cr);
      },
      Grey(0.04));
  // Glasses, eyes, brows, nose and mouth.
  for (double ex : {0.42, 0.58}) {
    c.Stroke([&](cairo_t* cr) { Ellipse(cr, s * ex, s * 0.47, s * 0.062, s * 0.05); }, s * 0.012,
             Grey(0.02));
    c.Fill([&](cairo_t* cr) { Ellipse(cr, s * ex, s * 0.47, s * 0.018, s * 0.018); }, Grey(0.02));
  }
  c.Stroke(
      [&](cairo_t* cr) {
        // The bridge spans exactly the gap between the lenses: 0.42 + 0.062 = 0.482 and 0.58 -
        // 0.062 = 0.518. Move it along with the lens centres or radii.
        cairo_move_to(cr, s * 0.482, s * 0.465);
        cairo_line_to(cr, s * 0.518, s * 0.465);
      },
      s * 0.01, Grey(0.02));
  c.Stroke(
      [&](cairo_t* cr) {
        cairo_move_to(cr, s * 0.5, s * 0.5);
        cairo_line_to(cr, s * 0.49, s * 0.56);
        cairo_line_to(cr, s * 0.51, s * 0.565);
      },
      s * 0.008, Grey(0.25));
  c.Stroke(
      [&](cairo_t* cr) {
        cairo_move_to(cr, s * 0.45, s * 0.61);
        // Y grows downward, so controls below the corners make the mouth smile.
        cairo_curve_to(cr, s * 0.48, s * 0.64, s * 0.52, s * 0.64, s * 0.55, s * 0.61);
      },
      s * 0.01, Grey(0.1));
  return ToGrey(c);
}

// Five dark bars, each half a period wide and starting a quarter period in. This leaves half a
// period of light between bars and a quarter at either side of the picture.
std::vector<float> StripesFigure() {
  LinearCanvas c(kSide, kSide);
  c.Clear(Grey(0.6));
  const double period = kSide / 5.0;
  for (int i = 0; i < 5; ++i)
    c.Fill(
        [&](cairo_t* cr) { cairo_rectangle(cr, i * period + period * 0.25, 0, period / 2, kSide); },
        Grey(0.05));
  return ToGrey(c);
}

std::vector<float> CatFigure() {
  LinearCanvas c(kSide, kSide);
  c.Clear(Grey(0.5));
  const double s = kSide;
  c.Fill([&](cairo_t* cr) { Ellipse(cr, s * 0.5, s * 0.78, s * 0.26, s * 0.2); }, Grey(0.1));
  c.Fill(
      [&](cairo_t* cr) {
        Ellipse(cr, s * 0.5, s * 0.45, s * 0.24, s * 0.2);
        cairo_move_to(cr, s * 0.29, s * 0.38);
        cairo_line_to(cr, s * 0.31, s * 0.14);
        cairo_line_to(cr, s * 0.45, s * 0.28);
        cairo_close_path(cr);
        cairo_move_to(cr, s * 0.71, s * 0.38);
        cairo_line_to(cr, s * 0.69, s * 0.14);
        cairo_line_to(cr, s * 0.55, s * 0.28);
        cairo_close_path(cr);
      },
      Grey(0.1));
  for (double ex : {0.41, 0.59}) {
    c.Fill([&](cairo_t* cr) { Ellipse(cr, s * ex, s * 0.42, s * 0.05, s * 0.04); }, Grey(0.85));
    // The pupil is a narrow upright slit, 0.012 by 0.035, and stays inside the eye's height of
    // 0.04.
    c.Fill([&](cairo_t* cr) { Ellipse(cr, s * ex, s * 0.42, s * 0.012, s * 0.035); }, Grey(0.0));
  }
  c.Fill(
      [&](cairo_t* cr) {
        cairo_move_to(cr, s * 0.47, s * 0.5);
        cairo_line_to(cr, s * 0.53, s * 0.5);
        cairo_line_to(cr, s * 0.5, s * 0.535);
        cairo_close_path(cr);
      },
      Grey(0.8));
  for (int side : {-1, 1})
    for (int k = 0; k < 3; ++k)
      c.Stroke(
          [&](cairo_t* cr) {
            // `side` mirrors the whiskers and `k` fans them out. The inner ends are 0.02 apart and
            // the outer ends 0.05, so the top one rises from 0.53 to 0.50, the middle one stays
            // level at 0.55 and the bottom one falls from 0.57 to 0.60.
            cairo_move_to(cr, s * (0.5 + side * 0.06), s * (0.53 + k * 0.02));
            cairo_line_to(cr, s * (0.5 + side * 0.3), s * (0.5 + k * 0.05));
          },
          s * 0.005, Grey(0.9));
  return ToGrey(c);
}

std::vector<float> OwlFigure() {
  LinearCanvas c(kSide, kSide);
  c.Clear(Grey(0.55));
  const double s = kSide;
  c.Fill(
      [&](cairo_t* cr) {
        Ellipse(cr, s * 0.5, s * 0.56, s * 0.3, s * 0.36);
        cairo_move_to(cr, s * 0.24, s * 0.34);
        cairo_line_to(cr, s * 0.22, s * 0.08);
        cairo_line_to(cr, s * 0.42, s * 0.24);
        cairo_close_path(cr);
        cairo_move_to(cr, s * 0.76, s * 0.34);
        cairo_line_to(cr, s * 0.78, s * 0.08);
        cairo_line_to(cr, s * 0.58, s * 0.24);
        cairo_close_path(cr);
      },
      Grey(0.08));
  for (double ex : {0.37, 0.63}) {
    // With radius 0.12 around 0.37 and 0.63, the two discs stop at 0.49 and 0.51 and never touch.
    c.Fill([&](cairo_t* cr) { Ellipse(cr, s * ex, s * 0.4, s * 0.12, s * 0.12); }, Grey(0.95));
    c.Fill([&](cairo_t* cr) { Ellipse(cr, s * ex, s * 0.4, s * 0.055, s * 0.055); }, Grey(0.0));
  }
  c.Fill(
      [&](cairo_t* cr) {
        cairo_move_to(cr, s * 0.46, s * 0.5);
        cairo_line_to(cr, s * 0.54, s * 0.5);
        cairo_line_to(cr, s * 0.5, s * 0.6);
        cairo_close_path(cr);
      },
      Grey(0.7));
  // The belly ends at 0.89 and the body at 0.92, which keeps a dark rim below it.
  c.Fill([&](cairo_t* cr) { Ellipse(cr, s * 0.5, s * 0.74, s * 0.17, s * 0.15); }, Grey(0.45));
  return ToGrey(c);
}

// ---- The illustrations of questions 3 to 17 ---------------------------------------------------

namespace {

const colour::Rgb kInk = colour::FromHex(0x2D4A66);
const colour::Rgb kPaper = colour::FromHex(0xFFFFFF);
const colour::Rgb kSkyTop = colour::FromHex(0xD6EEFB);
const colour::Rgb kSkyLow = colour::FromHex(0xF2FAFF);
const colour::Rgb kBookBlue = colour::FromHex(0x7FB8E6);
const colour::Rgb kSoftLine = colour::FromHex(0xB5C7D6);
const colour::Rgb kAccent = colour::FromHex(0xF2A33A);
const colour::Rgb kLeaf = colour::FromHex(0x8CCB8F);
const colour::Rgb kRose = colour::FromHex(0xF4A3A8);

// Writes every pixel of the square, corners included, so it has to run before any shape of a
// scene. The canvas must be at least kSide on each side.
void Card(LinearCanvas& c) {
  const double s = kSide;
  // A soft sky, lighter toward the bottom, in a rounded card.
  for (int y = 0; y < kSide; ++y) {
    const double t = y / s;
    const colour::Rgb row{kSkyTop[0] + (kSkyLow[0] - kSkyTop[0]) * t,
                          kSkyTop[1] + (kSkyLow[1] - kSkyTop[1]) * t,
                          kSkyTop[2] + (kSkyLow[2] - kSkyTop[2]) * t};
    for (int x = 0; x < kSide; ++x) c.Set(x, y, row);
  }
}

// An open book across the lower part of the card, with soft lines of "text".
void Book(LinearCanvas& c, double top = 0.66, bool lines = true) {
  const double s = kSide;
  // `top` is a fraction of the side. The cover reaches 0.26 below it and the pages 0.23, so a
  // strip of cover shows under the pages. With `top` at 0.78 the cover would end at 1.04, and the
  // canvas edge cuts it off.
  c.Fill([&](cairo_t* cr) { RoundRect(cr, s * 0.12, s * top, s * 0.76, s * 0.26, s * 0.03); },
         kBookBlue);
  for (int side : {0, 1}) {
    // The left page ends at 0.495 and the right one starts at 0.505; the cover showing between
    // them reads as the spine.
    const double x = side ? s * 0.505 : s * 0.15;
    c.Fill([&](cairo_t* cr) { RoundRect(cr, x, s * (top - 0.02), s * 0.345, s * 0.25, s * 0.02); },
           kPaper);
    // Scenes that draw their own large words or lines pass false, so the small page lines do not
    // compete with them.
    if (!lines) continue;
    for (int k = 0; k < 4; ++k)
      c.Stroke(
          [&](cairo_t* cr) {
            cairo_move_to(cr, x + s * 0.04, s * (top + 0.035 + k * 0.05));
            cairo_line_to(cr, x + s * 0.3, s * (top + 0.035 + k * 0.05));
          },
          s * 0.014, kSoftLine);
  }
}

// `w` is half the width of the eye, and `open` scales heights only: the upper lid peaks at 0.75 *
// 0.75 * w * open, about 0.56w for a fully open eye. Keep `open` above 0, because the iris and
// pupil heights are multiplied by it and Ellipse cannot take a zero radius.
void Eye(LinearCanvas& c, double cx, double cy, double w, double open = 1) {
  c.Fill(
      [&](cairo_t* cr) {
        cairo_move_to(cr, cx - w, cy);
        cairo_curve_to(cr, cx - w * 0.5, cy - w * 0.75 * open, cx + w * 0.5, cy - w * 0.75 * open,
                       cx + w, cy);
        cairo_curve_to(cr, cx + w * 0.5, cy + w * 0.6 * open, cx - w * 0.5, cy + w * 0.6 * open,
                       cx - w, cy);
        cairo_close_path(cr);
      },
      kPaper);
  c.Fill(
      [&](cairo_t* cr) {
        // From 0.5 upward the iris shrinks as a circle along with `open`; below that it keeps a
        // width of 0.18w and only flattens.
        Ellipse(cr, cx, cy - w * 0.02, w * 0.36 * std::max(open, 0.5), w * 0.36 * open);
      },
      colour::FromHex(0x5C8FC0));
  c.Fill([&](cairo_t* cr) { Ellipse(cr, cx, cy - w * 0.02, w * 0.16, w * 0.16 * open); }, kInk);
  c.Stroke(
      [&](cairo_t* cr) {
        // The lid outline is traced again after the iris and pupil, so the line lies on top of
        // them.
        cairo_move_to(cr, cx - w, cy);
        cairo_curve_to(cr, cx - w * 0.5, cy - w * 0.75 * open, cx + w * 0.5, cy - w * 0.75 * open,
                       cx + w, cy);
        cairo_curve_to(cr, cx + w * 0.5, cy + w * 0.6 * open, cx - w * 0.5, cy + w * 0.6 * open,
                       cx - w, cy);
      },
      w * 0.07, kInk);
}

void Glyph(LinearCanvas& c, const std::string& text, double cx, double cy, double px,
           const colour::Rgb& colour, double alpha = 1) {
  c.Fill(
      [&](cairo_t* cr) {
        cairo_select_font_face(cr, "Noto Sans CJK SC", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, px);
        cairo_text_extents_t e;
        cairo_text_extents(cr, text.c_str(), &e);
        // Centres the ink of the text, not its advance box, on (cx, cy). With an x_bearing of 2
        // and a width of 20 the pen starts at cx - 12, and the ink covers cx - 10 to cx + 10. The
        // vertical step works alike from the baseline.
        cairo_move_to(cr, cx - e.x_bearing - e.width / 2, cy - e.y_bearing - e.height / 2);
        cairo_text_path(cr, text.c_str());
      },
      colour, alpha);
}

void Arrow(LinearCanvas& c, double x0, double y0, double x1, double y1, double width,
           const colour::Rgb& colour) {
  c.Stroke(
      [&](cairo_t* cr) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
      },
      width, colour);
  // The head grows with the line width. Its tip lies 0.6h, or 1.92 widths, beyond (x1, y1), so the
  // arrow ends a little past the given point. The back corners sit 2.4 radians, about 137 degrees,
  // to either side of the direction.
  const double a = std::atan2(y1 - y0, x1 - x0), h = width * 3.2;
  c.Fill(
      [&](cairo_t* cr) {
        cairo_move_to(cr, x1 + std::cos(a) * h * 0.6, y1 + std::sin(a) * h * 0.6);
        cairo_line_to(cr, x1 + std::cos(a + 2.4) * h, y1 + std::sin(a + 2.4) * h);
        cairo_line_to(cr, x1 + std::cos(a - 2.4) * h, y1 + std::sin(a - 2.4) * h);
        cairo_close_path(cr);
      },
      colour);
}

}  // namespace

// Draws the illustration of frequency question `q` (3..17).
void DrawFrequencyIllustration(int q, LinearCanvas& c) {
  const double s = kSide;
  Card(c);
  switch (q) {
    case 3:  // tired eyes over the book
      Book(c);
      Eye(c, s * 0.34, s * 0.36, s * 0.11, 0.6);
      Eye(c, s * 0.66, s * 0.36, s * 0.11, 0.6);
      for (double x : {0.34, 0.66})
        c.Stroke(
            [&](cairo_t* cr) {
              // The brow is placed relative to its eye's centre x, so both must move together.
              cairo_move_to(cr, s * (x - 0.1), s * 0.24);
              cairo_curve_to(cr, s * (x - 0.04), s * 0.2, s * (x + 0.04), s * 0.2, s * (x + 0.1),
                             s * 0.24);
            },
            s * 0.012, kInk);
      break;
    case 4:  // a head with a small ache
      Book(c);
      c.Fill([&](cairo_t* cr) { Ellipse(cr, s * 0.5, s * 0.36, s * 0.18, s * 0.2); },
             colour::FromHex(0xFFE0C7));
      Eye(c, s * 0.44, s * 0.38, s * 0.035, 0.5);
      Eye(c, s * 0.56, s * 0.38, s * 0.035, 0.5);
      c.Stroke(
          [&](cairo_t* cr) {
            // The head's right edge is at 0.68, so the zigzag stands just outside it.
            cairo_move_to(cr, s * 0.7, s * 0.16);
            cairo_line_to(cr, s * 0.74, s * 0.22);
            cairo_line_to(cr, s * 0.7, s * 0.24);
            cairo_line_to(cr, s * 0.75, s * 0.31);
          },
          s * 0.014, kAccent);
      break;
    case 5:  // sleepy: the moon and a "Zz"
      Book(c);
      c.Fill(
          [&](cairo_t* cr) {
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            Ellipse(cr, s * 0.36, s * 0.32, s * 0.14, s * 0.14);
            Ellipse(cr, s * 0.42, s * 0.28, s * 0.12, s * 0.12);
          },
          colour::FromHex(0xF7D774));
      Glyph(c, "Z", s * 0.62, s * 0.3, s * 0.14, kInk);
      Glyph(c, "z", s * 0.74, s * 0.2, s * 0.09, kInk);
      break;
    case 6:  // attention drifts: a butterfly leaves the page
      Book(c);
      for (int side : {-1, 1})
        c.Fill(
            [&](cairo_t* cr) {
              // The wings are offset by their own radius and meet at 0.62, where the body drawn
              // next covers the seam.
              Ellipse(cr, s * (0.62 + side * 0.07), s * 0.28, s * 0.07, s * 0.1);
            },
            kRose);
      c.Fill([&](cairo_t* cr) { Ellipse(cr, s * 0.62, s * 0.29, s * 0.015, s * 0.07); }, kInk);
      c.Stroke(
          [&](cairo_t* cr) {
            cairo_move_to(cr, s * 0.3, s * 0.6);
            cairo_curve_to(cr, s * 0.2, s * 0.4, s * 0.45, s * 0.45, s * 0.52, s * 0.34);
          },
          s * 0.008, kSoftLine);
      break;
    case 7:  // hard to remember: a question in a thought bubble
      Book(c);
      c.Fill([&](cairo_t* cr) { Ellipse(cr, s * 0.5, s * 0.3, s * 0.2, s * 0.15); }, kPaper);
      // The smaller bubbles shrink toward the page, leading from the thought to the book.
      c.Fill([&](cairo_t* cr) { Ellipse(cr, s * 0.36, s * 0.52, s * 0.03, s * 0.03); }, kPaper);
      c.Fill([&](cairo_t* cr) { Ellipse(cr, s * 0.32, s * 0.59, s * 0.018, s * 0.018); }, kPaper);
      Glyph(c, "?", s * 0.5, s * 0.3, s * 0.18, kAccent);
      break;
    case 8:  // double images
      Book(c, 0.72, false);
      // The copies differ by 0.06 across and 0.02 down and are both translucent, so each stays
      // visible through the other.
      Glyph(c, "字", s * 0.47, s * 0.38, s * 0.3, kInk, 0.35);
      Glyph(c, "字", s * 0.53, s * 0.4, s * 0.3, kInk, 0.6);
      break;
    case 9:  // words that float
      Book(c, 0.72, false);
      for (int k = 0; k < 3; ++k)
        c.Stroke(
            [&](cairo_t* cr) {
              const double y = s * (0.22 + k * 0.14);
              cairo_move_to(cr, s * 0.18, y);
              for (int i = 1; i <= 8; ++i)
                cairo_line_to(cr, s * (0.18 + i * 0.08), y + std::sin(i * 1.3 + k) * s * 0.03);
            },
            s * 0.02, kSoftLine);
      break;
    case 10:  // slow reading: a snail on the book
      Book(c);
      c.Fill([&](cairo_t* cr) { Ellipse(cr, s * 0.5, s * 0.55, s * 0.2, s * 0.05); },
             colour::FromHex(0xC9DFA8));
      c.Fill([&](cairo_t* cr) { Ellipse(cr, s * 0.48, s * 0.43, s * 0.13, s * 0.12); }, kAccent);
      c.Stroke(
          [&](cairo_t* cr) {
            // Gives three rings, at 0.03, 0.065 and 0.10; the next, 0.135, would leave the shell.
            for (double r = 0.03; r < 0.11; r += 0.035) {
              cairo_new_sub_path(cr);
              cairo_arc(cr, s * 0.48, s * 0.43, s * r, 0, 2 * M_PI);
            }
          },
          s * 0.008, colour::FromHex(0xC27A1E));
      c.Stroke(
          [&](cairo_t* cr) {
            cairo_move_to(cr, s * 0.66, s * 0.52);
            cairo_line_to(cr, s * 0.7, s * 0.42);
          },
          s * 0.01, kInk);
      break;
    case 11:  // sore eyes: an eye with a tear
      Book(c);
      Eye(c, s * 0.5, s * 0.34, s * 0.16, 0.8);
      c.Fill(
          [&](cairo_t* cr) {
            cairo_move_to(cr, s * 0.64, s * 0.42);
            cairo_curve_to(cr, s * 0.6, s * 0.5, s * 0.68, s * 0.52, s * 0.68, s * 0.48);
            cairo_curve_to(cr, s * 0.68, s * 0.46, s * 0.66, s * 0.45, s * 0.64, s * 0.42);
            cairo_close_path(cr);
          },
          colour::FromHex(0x9BD3F5));
      break;
    case 12:  // the feeling of eyes pushing out
      Book(c);
      Eye(c, s * 0.5, s * 0.34, s * 0.13, 1.1);
      for (int k = 0; k < 8; ++k) {
        const double a = k * M_PI / 4;
        c.Stroke(
            [&](cairo_t* cr) {
              // The rays start and end on ellipses wider than tall, to follow the shape of the
              // eye.
              cairo_move_to(cr, s * (0.5 + std::cos(a) * 0.2), s * (0.34 + std::sin(a) * 0.17));
              cairo_line_to(cr, s * (0.5 + std::cos(a) * 0.25), s * (0.34 + std::sin(a) * 0.21));
            },
            s * 0.01, kAccent);
      }
      break;
    case 13:  // blurred words
      Book(c, 0.72, false);
      for (int i = 0; i < 9; ++i) {
        const double a = i * 2 * M_PI / 9;
        // Nine faint copies on a small ring build up where they overlap, to roughly 1 - 0.88^9 =
        // 0.68, and stay paler at the edges that only some of them cover. That makes the blur
        // without a filter.
        Glyph(c, "字", s * (0.5 + std::cos(a) * 0.012), s * (0.38 + std::sin(a) * 0.012), s * 0.3,
              kInk, 0.12);
      }
      break;
    case 14:  // jumping to the wrong line
      Book(c, 0.78, false);
      for (int k = 0; k < 4; ++k)
        c.Stroke(
            [&](cairo_t* cr) {
              cairo_move_to(cr, s * 0.2, s * (0.2 + k * 0.12));
              cairo_line_to(cr, s * 0.8, s * (0.2 + k * 0.12));
            },
            s * 0.02, kSoftLine);
      // The arrow leaves the end of the first line at 0.2 and lands at 0.5, past the second line
      // at 0.32, which would be the right one.
      Arrow(c, s * 0.78, s * 0.2, s * 0.26, s * 0.5, s * 0.012, kAccent);
      break;
    case 15:  // reading one line again
      Book(c, 0.78, false);
      for (int k = 0; k < 3; ++k)
        c.Stroke(
            [&](cairo_t* cr) {
              cairo_move_to(cr, s * 0.2, s * (0.3 + k * 0.14));
              cairo_line_to(cr, s * 0.8, s * (0.3 + k * 0.14));
            },
            s * 0.02, kSoftLine);
      c.Stroke(
          [&](cairo_t* cr) {
            cairo_move_to(cr, s * 0.78, s * 0.36);
            cairo_curve_to(cr, s * 0.6, s * 0.2, s * 0.4, s * 0.2, s * 0.26, s * 0.26);
          },
          s * 0.012, kAccent);
      // Arrow draws only straight shafts, so the curve is stroked first and this short arrow adds
      // the head, pointing roughly the way the curve ends.
      Arrow(c, s * 0.3, s * 0.245, s * 0.24, s * 0.275, s * 0.012, kAccent);
      break;
    case 16:  // putting the book away: a closed book and a ball
      // The closed book is stacked from the back cover up, each layer a little higher. The front
      // cover ends at 0.77, the pages at 0.80 and the back cover at 0.84, so a strip of each stays
      // visible.
      c.Fill([&](cairo_t* cr) { RoundRect(cr, s * 0.18, s * 0.56, s * 0.4, s * 0.28, s * 0.03); },
             kBookBlue);
      c.Fill([&](cairo_t* cr) { RoundRect(cr, s * 0.2, s * 0.54, s * 0.36, s * 0.26, s * 0.02); },
             kPaper);
      c.Fill([&](cairo_t* cr) { RoundRect(cr, s * 0.18, s * 0.52, s * 0.4, s * 0.25, s * 0.03); },
             kBookBlue);
      c.Fill([&](cairo_t* cr) { Ellipse(cr, s * 0.7, s * 0.36, s * 0.11, s * 0.11); }, kAccent);
      c.Stroke(
          [&](cairo_t* cr) {
            // The seam runs between the ball's edges, 0.7 - 0.11 and 0.7 + 0.11; one control above
            // and one below bend it into an S.
            cairo_move_to(cr, s * 0.59, s * 0.36);
            cairo_curve_to(cr, s * 0.65, s * 0.31, s * 0.75, s * 0.41, s * 0.81, s * 0.36);
          },
          s * 0.012, kPaper);
      break;
    // Numbers outside 3 to 16 all land here, so an unknown question also gets this scene.
    default: {  // 17: looking from far to near
      c.Fill([&](cairo_t* cr) { Ellipse(cr, s * 0.7, s * 0.26, s * 0.08, s * 0.1); }, kLeaf);
      c.Fill([&](cairo_t* cr) { cairo_rectangle(cr, s * 0.69, s * 0.33, s * 0.02, s * 0.08); },
             colour::FromHex(0xA77B52));
      c.Fill(
          [&](cairo_t* cr) {
            cairo_move_to(cr, s * 0.1, s * 0.45);
            cairo_line_to(cr, s * 0.3, s * 0.2);
            cairo_line_to(cr, s * 0.5, s * 0.45);
            cairo_close_path(cr);
          },
          colour::FromHex(0xB8D6EC));
      Book(c);
      // Two arrows over the same line in opposite directions make one arrow with a head at each
      // end.
      Arrow(c, s * 0.55, s * 0.44, s * 0.66, s * 0.6, s * 0.01, kAccent);
      Arrow(c, s * 0.66, s * 0.6, s * 0.55, s * 0.44, s * 0.01, kAccent);
      break;
    }
  }
}

}  // namespace art::selftest
