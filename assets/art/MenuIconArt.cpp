// The menu cards' icons (the hall's five ways and the self-test menu's five tests: a coloured disc
// with a white pictogram each) and the marks the acuity test shows after an answer (a tick on
// green, a cross on orange).
#include <cmath>
#include <string>

#include "Art.h"

namespace art {
namespace {

// Most pictograms use fixed coordinates around (110, 110), half of this side. Changing it alone
// would move the disc and the gear but leave the others behind.
constexpr int kIconSide = 220;
constexpr int kMarkSide = 160;
const Rgba kPictogram = palette::kWhite;

void Disc(cairo_t* cr, double side, const Rgba& colour) {
  const double c = side / 2;
  // The radius stops 2 short of the edge because half of the 4 wide rim lies outside it: at side
  // 220 the rim runs from 106 to 110. The path is preserved by the fill so that the rim can follow
  // it.
  cairo_arc(cr, c, c, c - 2, 0, 2 * M_PI);
  SetColor(cr, colour);
  cairo_fill_preserve(cr);
  // A lighter rim, as on the house's buttons.
  cairo_set_line_width(cr, 4);
  SetColor(cr, colour.Darker(1.25));
  cairo_stroke(cr);
}

void Stroke(cairo_t* cr, double width, const Rgba& colour) {
  // Strokes whatever path the caller has built, with its separate pieces in one go, and clears it.
  // The width, caps, joins and colour stay set on the context afterwards.
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColor(cr, colour);
  cairo_stroke(cr);
}

// A film reel: two reels on a strip of film.
void FilmReel(cairo_t* cr) {
  // The holes are not cut out but painted in the colour of the disc behind, so this teal must
  // match the one AddMenuIcons passes for the icon.
  SetColor(cr, kPictogram);
  RoundedRect(cr, 48, 92, 124, 70, 10);
  cairo_fill(cr);
  SetColor(cr, Rgba::Hex(0x1BB5A8));
  for (int i = 0; i < 5; ++i) {
    // The last hole ends at 56 + 96 + 12 = 164, leaving 8 to the strip's end at 172, the same as
    // at the start.
    cairo_rectangle(cr, 56 + i * 24, 98, 12, 9);
    cairo_rectangle(cr, 56 + i * 24, 147, 12, 9);
  }
  cairo_fill(cr);
  RoundedRect(cr, 62, 113, 96, 28, 4);
  cairo_fill(cr);
  // The reels reach down to y = 94 and the strip starts at 92, so the white shapes join without a
  // seam.
  for (double cx : {78.0, 142.0}) {
    cairo_arc(cr, cx, 70, 24, 0, 2 * M_PI);
    SetColor(cr, kPictogram);
    cairo_fill(cr);
    SetColor(cr, Rgba::Hex(0x1BB5A8));
    for (int k = 0; k < 4; ++k) {
      const double a = k * M_PI / 2 + M_PI / 4;
      cairo_arc(cr, cx + 12 * std::cos(a), 70 + 12 * std::sin(a), 5, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
  // A play sign on the strip.
  SetColor(cr, kPictogram);
  cairo_move_to(cr, 101, 117);
  cairo_line_to(cr, 123, 127);
  cairo_line_to(cr, 101, 137);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// A game pad with its cross and two buttons.
void GamePad(cairo_t* cr) {
  // The same colour as this icon's disc, so the cross and buttons look like openings.
  const Rgba purple = Rgba::Hex(0x8C6CF0);
  SetColor(cr, kPictogram);
  RoundedRect(cr, 40, 78, 140, 70, 35);
  cairo_fill(cr);
  // cairo links the second arc to the first by a straight line, but it runs along y = 140 and
  // back, encloses nothing and doesn't show in the fill.
  cairo_arc(cr, 66, 140, 24, 0, 2 * M_PI);
  cairo_arc(cr, 154, 140, 24, 0, 2 * M_PI);
  cairo_fill(cr);
  SetColor(cr, purple);
  // Both bars are centred on (74, 111). Under cairo's default winding rule their overlap stays
  // filled.
  cairo_rectangle(cr, 58, 106, 32, 10);
  cairo_rectangle(cr, 69, 95, 10, 32);
  cairo_fill(cr);
  cairo_arc(cr, 146, 102, 7, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, 160, 118, 7, 0, 2 * M_PI);
  cairo_fill(cr);
}

// An eye chart: a board with rows of shrinking E's.
void EyeChart(cairo_t* cr) {
  SetColor(cr, kPictogram);
  RoundedRect(cr, 62, 40, 96, 132, 12);
  cairo_fill(cr);
  // The stand starts at the board's lower edge, 40 + 132 = 172. Stroke leaves white as the source,
  // so green has to be set after it.
  cairo_move_to(cr, 110, 172);
  cairo_line_to(cr, 110, 188);
  Stroke(cr, 8, kPictogram);
  const Rgba green = Rgba::Hex(0x3CB371);
  SetColor(cr, green);
  double y = 54;
  for (double size : {34.0, 22.0, 14.0}) {
    // Sizes 34, 22 and 14 give rows of one, two and three letters.
    const int count = size > 30 ? 1 : size > 20 ? 2 : 3;
    const double gap = size * 0.5;
    // Centres the row on x = 110: two letters of 22 with a gap of 11 take 55, so the row starts at
    // 82.5.
    double x = 110 - (count * size + (count - 1) * gap) / 2;
    for (int i = 0; i < count; ++i, x += size + gap) {
      // Each E stands on a five by five grid, with stem, bars and gaps one unit thick. The
      // rectangles overlap at the stem and are filled together after the loops.
      const double s = size / 5;
      cairo_rectangle(cr, x, y, s, size);
      cairo_rectangle(cr, x, y, size, s);
      cairo_rectangle(cr, x, y + 2 * s, size, s);
      cairo_rectangle(cr, x, y + 4 * s, size, s);
    }
    y += size + 10;
  }
  cairo_fill(cr);
}

// A gear: a toothed ring around a hole.
void Gear(cairo_t* cr) {
  const double c = kIconSide / 2.0;
  SetColor(cr, kPictogram);
  const int teeth = 8;
  for (int i = 0; i < teeth; ++i) {
    // Save and restore keep the turns from adding up, so tooth i stands at i times 45 degrees. A
    // tooth spans 40 to 70 from the centre, and the ring of radius 50 covers its inner end.
    cairo_save(cr);
    cairo_translate(cr, c, c);
    cairo_rotate(cr, i * 2 * M_PI / teeth);
    cairo_rectangle(cr, -13, -70, 26, 30);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  cairo_arc(cr, c, c, 50, 0, 2 * M_PI);
  cairo_fill(cr);
  // The hole is the disc's blue painted on top, so it must match the icon's background and come
  // last.
  SetColor(cr, Rgba::Hex(0x3D8BFF));
  cairo_arc(cr, c, c, 20, 0, 2 * M_PI);
  cairo_fill(cr);
}

// An open book.
void Book(cairo_t* cr) {
  SetColor(cr, kPictogram);
  // One page drawn twice, mirrored by `side` about the spine at x = 110. The pages are filled
  // separately and share the spine edge.
  for (int side : {-1, 1}) {
    cairo_move_to(cr, 110, 72);
    cairo_curve_to(cr, 110 + side * 30, 56, 110 + side * 60, 56, 110 + side * 72, 64);
    cairo_line_to(cr, 110 + side * 72, 160);
    cairo_curve_to(cr, 110 + side * 60, 152, 110 + side * 30, 152, 110, 168);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  const Rgba pink = Rgba::Hex(0xF0668C);
  // The six text lines gather in one path for a single stroke. Each rises by 4 towards the outer
  // edge, following the tilt of the pages.
  for (int side : {-1, 1}) {
    for (int row = 0; row < 3; ++row) {
      const double y = 88 + row * 22;
      cairo_move_to(cr, 110 + side * 16, y);
      cairo_line_to(cr, 110 + side * 56, y - 4);
    }
  }
  Stroke(cr, 5, pink);
}

// A single large E, its gap to the right.
void LetterE(cairo_t* cr) {
  SetColor(cr, kPictogram);
  // A side of 100 starting at 60 is centred on 110; the strokes and gaps are 20 each.
  const double side = 100, x = 60, y = 60, s = side / 5;
  cairo_rectangle(cr, x, y, s, side);
  cairo_rectangle(cr, x, y, side, s);
  cairo_rectangle(cr, x, y + 2 * s, side, s);
  cairo_rectangle(cr, x, y + 4 * s, side, s);
  cairo_fill(cr);
}

// A questionnaire: a sheet with ticked boxes and lines.
void Questionnaire(cairo_t* cr) {
  SetColor(cr, kPictogram);
  RoundedRect(cr, 58, 42, 104, 136, 12);
  cairo_fill(cr);
  const Rgba blue = Rgba::Hex(0x2FA0C8);
  // Rows start at 64, 100 and 136. Box, line and tick are stroked one by one because their widths
  // differ, and the last box stays without a tick.
  for (int row = 0; row < 3; ++row) {
    const double y = 64 + row * 36;
    RoundedRect(cr, 72, y, 20, 20, 4);
    Stroke(cr, 4, blue);
    cairo_move_to(cr, 102, y + 10);
    cairo_line_to(cr, 148, y + 10);
    Stroke(cr, 6, blue);
    if (row < 2) {
      cairo_move_to(cr, 76, y + 10);
      cairo_line_to(cr, 81, y + 16);
      cairo_line_to(cr, 90, y + 3);
      Stroke(cr, 4, blue);
    }
  }
}

// Colour dots: a plate of dots in two families of colour.
void ColourDots(cairo_t* cr) {
  SetColor(cr, kPictogram);
  cairo_arc(cr, 110, 110, 68, 0, 2 * M_PI);
  cairo_fill(cr);
  const Rgba colours[] = {Rgba::Hex(0xE8505B), Rgba::Hex(0x4CAF50), Rgba::Hex(0xF2A33A),
                          Rgba::Hex(0x3D8BFF), Rgba::Hex(0x9C6ADE)};
  int k = 0;
  for (int ring = 0; ring < 3; ++ring) {
    // Rings of 1, 6 and 12 make 19 dots. k runs on across the rings, so the five colours keep
    // cycling instead of restarting with each ring.
    const int count = ring == 0 ? 1 : ring * 6;
    for (int i = 0; i < count; ++i, ++k) {
      const double a = i * 2 * M_PI / count + ring * 0.4;
      // The outer ring reaches 44 + 9 = 53, well inside the white plate of radius 68. In the
      // middle ring, centres are 22 apart, so dots of radius 11 just touch.
      const double r = ring * 22.0;
      cairo_arc(cr, 110 + r * std::cos(a), 110 + r * std::sin(a), ring == 2 ? 9 : 11, 0, 2 * M_PI);
      SetColor(cr, colours[k % 5]);
      cairo_fill(cr);
    }
  }
}

// Contrast bars: vertical bars fading from full to faint.
void ContrastBars(cairo_t* cr) {
  for (int i = 0; i < 5; ++i) {
    RoundedRect(cr, 48 + i * 26, 62, 16, 96, 6);
    // The opacity falls from 1.0 to 0.28 in steps of 0.18, letting the disc show through more with
    // each bar.
    SetColor(cr, kPictogram.WithAlpha(1.0 - i * 0.18));
    cairo_fill(cr);
  }
}

// A dial: the astigmatism chart's rays in a half circle.
void Dial(cairo_t* cr) {
  const double cx = 110, cy = 140;
  for (int i = 0; i <= 6; ++i) {
    // Seven rays from 180 to 360 degrees in steps of 30; as y points down, this is the upper half.
    // They start 22 from the centre, which leaves a gap around the hub of radius 10.
    const double a = M_PI + i * M_PI / 6;
    cairo_move_to(cr, cx + 22 * std::cos(a), cy + 22 * std::sin(a));
    cairo_line_to(cr, cx + 76 * std::cos(a), cy + 76 * std::sin(a));
  }
  Stroke(cr, 7, kPictogram);
  cairo_arc(cr, cx, cy, 10, 0, 2 * M_PI);
  SetColor(cr, kPictogram);
  cairo_fill(cr);
}

Picture Icon(const std::string& package, const std::string& file, unsigned colour,
             void (*pictogram)(cairo_t*)) {
  // The lambda captures the colour and the function pointer by value, so the picture can be drawn
  // after this call has returned. The disc goes first, as it would cover the pictogram.
  return {package, file, kIconSide, kIconSide, [colour, pictogram](cairo_t* cr) {
            Disc(cr, kIconSide, Rgba::Hex(colour));
            pictogram(cr);
          }};
}

}  // namespace

// Where a pictogram paints openings or details in its disc's colour, such as the reel, game pad,
// chart, gear, book and questionnaire, the number here repeats the one in its function; change
// both together.
void AddMenuIcons(std::vector<Picture>& out) {
  out.push_back(Icon("Hall", "icon_videos.png", 0x1BB5A8, FilmReel));
  out.push_back(Icon("Hall", "icon_game.png", 0x8C6CF0, GamePad));
  out.push_back(Icon("Hall", "icon_selftest.png", 0x3CB371, EyeChart));
  out.push_back(Icon("Hall", "icon_setting.png", 0x3D8BFF, Gear));
  out.push_back(Icon("Hall", "icon_info.png", 0xF0668C, Book));
  out.push_back(Icon("SelfTest", "icon_vision.png", 0x3CB371, LetterE));
  out.push_back(Icon("SelfTest", "icon_health.png", 0x2FA0C8, Questionnaire));
  out.push_back(Icon("SelfTest", "icon_colour.png", 0xF2A33A, ColourDots));
  out.push_back(Icon("SelfTest", "icon_contrast.png", 0x7A8CF0, ContrastBars));
  out.push_back(Icon("SelfTest", "icon_astigmatism.png", 0xE8677A, Dial));
}

void AddAnswerMarks(std::vector<Picture>& out) {
  out.push_back({"VisionTest", "answer_right.png", kMarkSide, kMarkSide, [](cairo_t* cr) {
                   Disc(cr, kMarkSide, Rgba::Hex(0x3CB371));
                   // Fixed coordinates for a side of 160, so they must change along with
                   // kMarkSide.
                   cairo_move_to(cr, 42, 84);
                   cairo_line_to(cr, 70, 112);
                   cairo_line_to(cr, 120, 52);
                   Stroke(cr, 18, kPictogram);
                 }});
  out.push_back({"VisionTest", "answer_wrong.png", kMarkSide, kMarkSide, [](cairo_t* cr) {
                   Disc(cr, kMarkSide, palette::kAccent);
                   cairo_move_to(cr, 52, 52);
                   cairo_line_to(cr, 108, 108);
                   // A second move_to starts a new piece, so no line joins the two bars, which
                   // cross at the centre (80, 80).
                   cairo_move_to(cr, 108, 52);
                   cairo_line_to(cr, 52, 108);
                   Stroke(cr, 18, kPictogram);
                 }});
}

}  // namespace art
