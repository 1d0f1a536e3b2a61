// The eye-knowledge articles' pictures: a labelled cross-section of the eye, where light comes to
// a focus in a normal, a short-sighted and a long-sighted eye, the lenses that correct them, and
// small scenes for amblyopia, astigmatism, strabismus and everyday eye care.
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "Art.h"

namespace art {
namespace {

// Draws a set of fixed-size explanatory eye pictures with cairo and registers them for later
// rendering. Small helpers paint one element each, such as an eye, a ray bundle or a caption, and
// the Draw functions combine them back to front, so later calls cover earlier ones. AddInfo, at
// the end, only appends names, sizes and drawing functions to the caller's list. Colour, line
// width, cap and dash stay set on the shared cairo context between helpers, so a step may inherit
// what the previous one left. Side-view pictures must draw the eye first, because its returned
// retina position places the rays.
constexpr int kW = 480;
constexpr int kH = 420;

// Besides the eyeball, this white paints eye highlights, tick marks, the paper and the caption on
// the grass, so tinting it changes all of those.
const Rgba kSclera = Rgba::Hex(0xFFFFFF);
const Rgba kOutline = Rgba::Hex(0x2D4A66);
const Rgba kIris = Rgba::Hex(0x4AA3E8);
const Rgba kLens = Rgba::Hex(0xCFE9FF);
const Rgba kRetina = Rgba::Hex(0xF08A8A);
const Rgba kNerve = Rgba::Hex(0xF7C46C);
const Rgba kRay = Rgba::Hex(0xFFB020);
const Rgba kGood = Rgba::Hex(0x3DB86A);
const Rgba kBad = Rgba::Hex(0xE5484D);

void Backdrop(cairo_t* cr, double w, double h) {
  RoundedRect(cr, 0, 0, w, h, 32);
  SetColor(cr, Rgba::Hex(0xEAF6FF));
  cairo_fill(cr);
}

// Chinese labels are drawn with the CJK font the toolkit uses.
void Label(cairo_t* cr, const std::string& text, double x, double y, double size, const Rgba& color,
           bool centred = false) {
  // Font and size have to be set before measuring, because the extents come from the current font.
  // The text must be UTF-8, and y is the baseline rather than the top.
  cairo_select_font_face(cr, "Noto Sans CJK SC", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // Centres the visible ink, not the advance width. With x = 240, width 100 and bearing 4, the
  // text starts at 186 and its ink runs from 190 to 290.
  const double x0 = centred ? x - e.width / 2 - e.x_bearing : x;
  cairo_move_to(cr, x0, y);
  SetColor(cr, color);
  // cairo leaves the current point after the last glyph, so an arc added straight after a label
  // would be joined to it by a line unless a new sub-path is begun.
  cairo_show_text(cr, text.c_str());
}

// The dot goes at (x0, y0), so the first point must be the part being named and the second the
// label's end.
void Leader(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_set_line_width(cr, 2.5);
  SetColor(cr, kOutline.WithAlpha(0.8));
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
  cairo_arc(cr, x0, y0, 4, 0, 2 * M_PI);
  cairo_fill(cr);
}

// A side view of an eyeball facing left: centre (cx, cy), vertical radius r, horizontal radius
// r * length (a long eye is short-sighted, a short one long-sighted). The lens is drawn `lensThick`
// wide. Returns the x of the retina on the axis.
double EyeSideView(cairo_t* cr, double cx, double cy, double r, double length, double lensThick) {
  // Only the horizontal radius follows the eye's length. With r = 115, a length of 1.18 gives
  // 135.7 and 0.86 gives 98.9.
  const double rx = r * length;
  // Optic nerve behind the eye.
  RoundedRect(cr, cx + rx - 10, cy + r * 0.12, r * 0.75, r * 0.28, r * 0.12);
  // The nerve is painted before the white so that the eyeball hides its first 10 units and it
  // seems to grow out of the back wall.
  SetColor(cr, kNerve);
  cairo_fill_preserve(cr);
  SetColor(cr, kOutline);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // The white of the eye.
  cairo_save(cr);
  // The unit circle is stretched into an ellipse only while the path is built. Restoring before
  // the stroke keeps the path but drops the scale, so the outline has the same width all round.
  // The other ellipses here rely on the same order.
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, r);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  SetColor(cr, kSclera);
  cairo_fill_preserve(cr);
  SetColor(cr, kOutline);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // The retina lines the back half.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // The inset of 7 puts the middle of the 7-wide stroke 7 units inside the eyeball's edge. Both
  // radii must stay above 7, or the scale would collapse or flip.
  cairo_scale(cr, rx - 7, r - 7);
  cairo_arc(cr, 0, 0, 1, -M_PI * 0.42, M_PI * 0.42);
  cairo_restore(cr);
  SetColor(cr, kRetina);
  cairo_set_line_width(cr, 7);
  cairo_stroke(cr);
  // The cornea bulges at the front.
  cairo_save(cr);
  // Centred just inside the front edge, the half ellipse reaches 0.17 r beyond it, which is 20.4
  // units for r = 120.
  cairo_translate(cr, cx - rx + r * 0.05, cy);
  cairo_scale(cr, r * 0.22, r * 0.5);
  // Angles from a half to one and a half pi trace the left half. The fill closes it with a
  // straight chord, but the stroke leaves that side open, so only the curved front gets an
  // outline.
  cairo_arc(cr, 0, 0, 1, M_PI * 0.5, M_PI * 1.5);
  cairo_restore(cr);
  SetColor(cr, kLens.WithAlpha(0.7));
  cairo_fill_preserve(cr);
  SetColor(cr, kOutline);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // Iris on either side of the pupil.
  const double ix = cx - rx + r * 0.28;
  SetColor(cr, kIris);
  cairo_set_line_width(cr, 9);
  // y grows downwards, so side -1 is the upper bar. The bars start 0.2 r from the axis, and the
  // gap between them is the pupil, 48 units high for r = 120.
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, ix, cy + side * r * 0.2);
    cairo_line_to(cr, ix, cy + side * r * 0.52);
  }
  cairo_stroke(cr);
  // The lens.
  cairo_save(cr);
  cairo_translate(cr, ix + lensThick * 0.6 + 6, cy);
  // lensThick is a horizontal radius here, so 18 spans 36 units. The centre in the line above
  // moves back by only 0.6 of it, so a thicker lens also bulges forward.
  cairo_scale(cr, lensThick, r * 0.34);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  SetColor(cr, kLens);
  cairo_fill_preserve(cr);
  SetColor(cr, kOutline);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // The middle of the retina's stroke on the axis, which callers use as the point where a sharp
  // image must land.
  return cx + rx - 7;
}

// Parallel rays from the left, bent at the lens at x `lensX`, meeting at `focusX` on the axis
// and, past it, spreading again up to `endX`.
void Rays(cairo_t* cr, double startX, double lensX, double focusX, double endX, double cy,
          double spread) {
  cairo_set_line_width(cr, 3.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetColor(cr, kRay);
  // The offsets come in pairs around the axis and leave out the axis itself, so the bundle stays
  // symmetrical.
  for (double off : {-spread, -spread * 0.5, spread * 0.5, spread}) {
    cairo_move_to(cr, startX, cy + off);
    cairo_line_to(cr, lensX, cy + off);
    // This slope takes the ray from its height at the lens to the axis at focusX, so focusX must
    // differ from lensX. When endX equals focusX the ray stops exactly on the axis; a larger endX
    // carries it across to the other side.
    const double slope = -off / (focusX - lensX);
    cairo_line_to(cr, endX, cy + off + slope * (endX - lensX));
    cairo_stroke(cr);
  }
  cairo_arc(cr, focusX, cy, 8, 0, 2 * M_PI);
  SetColor(cr, kBad.WithAlpha(0.9));
  cairo_fill(cr);
}

// A whole eye seen from the front: `look` moves the iris sideways (-1 left … 1 right).
void FrontEye(cairo_t* cr, double cx, double cy, double r, double look) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, 1.0, 0.62);
  cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
  cairo_restore(cr);
  SetColor(cr, kSclera);
  cairo_fill_preserve(cr);
  SetColor(cr, kOutline);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // At look = 1 the iris centre moves 0.52 r and its edge reaches 0.94 r, still inside the white.
  // Nothing clips it, so values beyond about 1.1 would push it past the corner of the eye.
  const double ix = cx + look * r * 0.52;
  cairo_arc(cr, ix, cy, r * 0.42, 0, 2 * M_PI);
  SetColor(cr, kIris);
  cairo_fill(cr);
  cairo_arc(cr, ix, cy, r * 0.2, 0, 2 * M_PI);
  SetColor(cr, Rgba::Hex(0x17324D));
  cairo_fill(cr);
  cairo_arc(cr, ix + r * 0.1, cy - r * 0.1, r * 0.07, 0, 2 * M_PI);
  SetColor(cr, kSclera);
  cairo_fill(cr);
}

// s is the disc's radius, and the mark and its stroke scale with it. A false `good` draws a cross
// on red instead of a check on green.
void Tick(cairo_t* cr, double x, double y, double s, bool good) {
  cairo_arc(cr, x, y, s, 0, 2 * M_PI);
  SetColor(cr, good ? kGood : kBad);
  cairo_fill(cr);
  cairo_set_line_width(cr, s * 0.28);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetColor(cr, kSclera);
  if (good) {
    cairo_move_to(cr, x - s * 0.45, y);
    cairo_line_to(cr, x - s * 0.1, y + s * 0.4);
    cairo_line_to(cr, x + s * 0.5, y - s * 0.35);
  } else {
    cairo_move_to(cr, x - s * 0.4, y - s * 0.4);
    cairo_line_to(cr, x + s * 0.4, y + s * 0.4);
    cairo_move_to(cr, x + s * 0.4, y - s * 0.4);
    cairo_line_to(cr, x - s * 0.4, y + s * 0.4);
  }
  cairo_stroke(cr);
}

// A correcting lens seen edge-on at x: concave (thin in the middle) or convex.
void EdgeLens(cairo_t* cr, double x, double cy, double h, bool concave) {
  // t is half the thickness at the top and bottom. Flipping the sign of bulge moves both sides'
  // control points inwards or outwards together. For a convex lens they lie 22.4 outside the rim,
  // and the curve itself gets three quarters of that, reaching 32.8 from x at mid-height.
  const double t = 16, bulge = 14;
  cairo_move_to(cr, x - t, cy - h / 2);
  cairo_line_to(cr, x + t, cy - h / 2);
  cairo_curve_to(cr, x + t + (concave ? -bulge : bulge) * 1.6, cy - h / 4,
                 x + t + (concave ? -bulge : bulge) * 1.6, cy + h / 4, x + t, cy + h / 2);
  cairo_line_to(cr, x - t, cy + h / 2);
  cairo_curve_to(cr, x - t - (concave ? -bulge : bulge) * 1.6, cy + h / 4,
                 x - t - (concave ? -bulge : bulge) * 1.6, cy - h / 4, x - t, cy - h / 2);
  cairo_close_path(cr);
  SetColor(cr, kLens.WithAlpha(0.85));
  cairo_fill_preserve(cr);
  SetColor(cr, kOutline);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

// The label targets repeat EyeSideView's proportions for length 1.0 by hand: the iris target at cx
// - r + 34 is 164, next to the 163.6 computed there. Changing those proportions means moving these
// points too.
void DrawEyeSection(cairo_t* cr) {
  Backdrop(cr, kW, kH);
  const double cx = 250, cy = 215, r = 120;
  EyeSideView(cr, cx, cy, r, 1.0, 18);
  // (px, py) is the spot on the eye and (lx, ly) the left end of the label's baseline.
  struct Part {
    const char* name;
    double px, py, lx, ly;
  };
  const Part parts[] = {
      {"角膜", cx - r + 4, cy - 30, 40, 70},      {"虹膜", cx - r + 34, cy - 50, 120, 40},
      {"瞳孔", cx - r + 34, cy, 18, 215},         {"晶状体", cx - r + 60, cy + 30, 40, 370},
      {"视网膜", cx + r - 14, cy - 60, 380, 70},  {"黄斑", cx + r - 7, cy, 400, 215},
      {"视神经", cx + r + 40, cy + 45, 350, 370}, {"玻璃体", cx + 20, cy - 20, 215, 40},
  };
  for (const Part& p : parts) {
    // The line ends 30 right of and 12 above the label's origin, which falls within the text at
    // size 26. Drawing all leaders before any label keeps lines from crossing over the words.
    Leader(cr, p.px, p.py, p.lx + 30, p.ly - 12);
  }
  for (const Part& p : parts) {
    Label(cr, p.name, p.lx, p.ly, 26, kOutline);
  }
}

void DrawFocus(cairo_t* cr, bool nearTarget) {
  Backdrop(cr, kW, kH);
  const double cy = 220;
  // The two pictures differ in lens thickness, ray spread and caption, while the eyeball and the
  // focus on the retina stay the same.
  const double retina = EyeSideView(cr, 280, cy, 120, 1.0, nearTarget ? 30 : 14);
  // The bend sits at x = 214, between the two lens centres of 208 (thin) and 217.6 (thick).
  // Passing the retina as both focus and end makes the rays stop where they meet.
  Rays(cr, 20, 280 - 120 + 34 + 20, retina, retina, cy, nearTarget ? 50 : 40);
  Label(cr, nearTarget ? "看近：晶状体变厚" : "看远：晶状体变薄", kW / 2.0, 395, 30, kOutline,
        true);
}

// focusShift is the distance from the retina to the uncorrected focus: negative falls in front,
// positive behind. Its sign also picks the glasses, while `length` only shapes the eyeball, so
// callers must pass a matching pair.
void DrawRefraction(cairo_t* cr, double length, double focusShift, bool corrected,
                    const char* caption) {
  Backdrop(cr, kW, kH);
  const double cx = 290, cy = 210, r = 115;
  const double retina = EyeSideView(cr, cx, cy, r, length, 16);
  // Repeats EyeSideView's iris offset (0.28 r, about 32 here) and lens offset by eye, so the bend
  // falls inside the drawn lens. It has to follow if the lens moves.
  const double lensX = cx - r * length + 34 + 16;
  double focus = retina + focusShift;
  if (corrected) {
    // Drawn before the rays so that they stay visible across the glass.
    EdgeLens(cr, 60, cy, 170, focusShift < 0);
    focus = retina;
    // Rays through the glasses first spread (concave) or gather (convex) a little.
    cairo_set_line_width(cr, 3.5);
    SetColor(cr, kRay);
    for (double off : {-40.0, -20.0, 20.0, 40.0}) {
      cairo_move_to(cr, 10, cy + off);
      cairo_line_to(cr, 60, cy + off);
      // A concave lens widens the bundle before it reaches the eye and a convex one narrows it: an
      // offset of 40 arrives at 50 or 32. All four rays then run to the retina, whatever the size
      // of focusShift.
      const double atLens = off * (focusShift < 0 ? 1.25 : 0.8);
      cairo_line_to(cr, lensX, cy + atLens);
      cairo_line_to(cr, retina, cy);
      cairo_stroke(cr);
    }
    cairo_arc(cr, focus, cy, 8, 0, 2 * M_PI);
    SetColor(cr, kGood);
    cairo_fill(cr);
  } else {
    // Taking the larger x lets rays with an early focus run on to the retina. In the myopia
    // picture the lens is at 204.3, the focus at 348.7 and the retina at 418.7, so a ray starting
    // 40 off the axis lands about 19 off it on the other side, which shows the blur.
    Rays(cr, 10, lensX, focus, std::max(focus, retina), cy, 40);
    if (focusShift > 0) {
      // Behind the retina the rays would meet: drawn dashed, outside the eye.
      const double dashes[] = {8, 8};
      cairo_set_dash(cr, dashes, 2, 0);
      cairo_set_line_width(cr, 3);
      SetColor(cr, kRay.WithAlpha(0.8));
      for (double off : {-40.0, 40.0}) {
        // The same slope as in Rays, so each dashed line begins on its ray at the retina. For the
        // hyperopia picture that is about 13 units off the axis.
        const double slope = -off / (focus - lensX);
        cairo_move_to(cr, retina, cy + off + slope * (retina - lensX));
        cairo_line_to(cr, focus, cy);
      }
      cairo_stroke(cr);
      // The dash pattern would otherwise carry over into the strokes of the Tick drawn next.
      cairo_set_dash(cr, nullptr, 0, 0);
    }
  }
  // The exact comparison with zero suits a shift passed as a literal, not one that is computed.
  Tick(cr, 440, 50, 26, corrected || focusShift == 0);
  Label(cr, caption, kW / 2.0, 395, 30, kOutline, true);
}

void DrawSun(cairo_t* cr, double x, double y, double r) {
  SetColor(cr, Rgba::Hex(0xFFC83D));
  cairo_set_line_width(cr, 6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Ten rays, 36 degrees apart, run from 1.3 r to 1.7 r, which leaves a gap around the disc. For r
  // = 42 that is 54.6 to 71.4. The colour set above serves both the rays and the disc.
  for (int i = 0; i < 10; ++i) {
    const double a = i * M_PI / 5;
    cairo_move_to(cr, x + std::cos(a) * r * 1.3, y + std::sin(a) * r * 1.3);
    cairo_line_to(cr, x + std::cos(a) * r * 1.7, y + std::sin(a) * r * 1.7);
  }
  cairo_stroke(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  cairo_fill(cr);
}

void DrawOutdoor(cairo_t* cr) {
  // The sky gradient takes the place of Backdrop, and everything else is layered on top of it.
  VerticalGradient(cr, 0, kH, palette::kSkyTop, palette::kSkyBottom);
  DrawSun(cr, 380, 90, 42);
  Cloud(cr, 130, 80, 90, 0.9);
  // Grass and a tree.
  cairo_rectangle(cr, 0, 300, kW, kH - 300);
  SetColor(cr, palette::kGreen);
  cairo_fill(cr);
  // The trunk ends at 310, 10 units into the grass, so no gap shows at its foot. The crown circles
  // come later and hide its top.
  RoundedRect(cr, 95, 190, 26, 120, 8);
  SetColor(cr, Rgba::Hex(0x9B6A3C));
  cairo_fill(cr);
  for (auto [x, y, r] :
       {std::tuple{108.0, 170.0, 55.0}, {75.0, 200.0, 40.0}, {145.0, 200.0, 40.0}}) {
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    SetColor(cr, Rgba::Hex(0x3FA856));
    cairo_fill(cr);
  }
  // A ball in flight.
  cairo_arc(cr, 300, 220, 26, 0, 2 * M_PI);
  SetColor(cr, palette::kAccent);
  cairo_fill(cr);
  Label(cr, "每天户外两小时", kW / 2.0, 390, 34, kSclera, true);
}

void DrawReserve(cairo_t* cr) {
  Backdrop(cr, kW, kH);
  // `value` is the share of the full bar height, from 0 to 1.
  struct Bar {
    const char* age;
    double value;
  };
  const Bar bars[] = {{"3岁", 0.9}, {"6岁", 0.6}, {"9岁", 0.35}, {"12岁", 0.12}};
  const double base = 330, top = 60, x0 = 60, w = 70, gap = 40;
  // The count is written out, so it must change together with the array. Bars step by 110 and the
  // last one ends at 460; a fifth would start at 500, outside the picture.
  for (int i = 0; i < 4; ++i) {
    const double x = x0 + i * (w + gap);
    // The full height is 270, so 0.9 gives 243 and 0.12 gives 32.4. The bar's bottom stays on the
    // base line because y starts at base - h. Two 14-unit corners need at least 28, so values
    // under about 0.104 would be too low for this radius.
    const double h = (base - top) * bars[i].value;
    RoundedRect(cr, x, base - h, w, h, 14);
    SetColor(cr, palette::kBlue);
    cairo_fill(cr);
    Label(cr, bars[i].age, x + w / 2, base + 40, 26, kOutline, true);
  }
  cairo_set_line_width(cr, 3);
  SetColor(cr, kOutline);
  cairo_move_to(cr, 40, base);
  cairo_line_to(cr, kW - 30, base);
  cairo_stroke(cr);
  Label(cr, "远视储备随年龄减少", kW / 2.0, 405, 28, kOutline, true);
}

// A child's round face with two eyes that look at `lookL` and `lookR`.
void FaceWithEyes(cairo_t* cr, double cx, double cy, double r, double lookL, double lookR) {
  // Skin, hair, eyes and mouth are painted in that order. The eyes sit 0.42 r to either side and
  // 0.05 r below the centre, which DrawPatch repeats to place its cover.
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  SetColor(cr, Rgba::Hex(0xFFD9B8));
  cairo_fill(cr);
  // Angles between pi and two pi lie above the centre because y points down. The fill closes the
  // arc with a chord about 0.36 r above the face's centre, so the hair stops clear of the eyes.
  cairo_arc(cr, cx, cy - r * 0.2, r * 1.02, M_PI * 1.05, M_PI * 1.95);
  SetColor(cr, Rgba::Hex(0x5A3A22));
  cairo_fill(cr);
  FrontEye(cr, cx - r * 0.42, cy + r * 0.05, r * 0.3, lookL);
  FrontEye(cr, cx + r * 0.42, cy + r * 0.05, r * 0.3, lookR);
  cairo_set_line_width(cr, 5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetColor(cr, Rgba::Hex(0xB0444A));
  // This range passes through the lowest point of the circle, so the mouth curves up at its ends.
  cairo_arc(cr, cx, cy + r * 0.45, r * 0.22, M_PI * 0.2, M_PI * 0.8);
  cairo_stroke(cr);
}

void DrawStrabismus(cairo_t* cr) {
  Backdrop(cr, kW, kH);
  // The eye on the picture's right looks left, towards the nose, while the other looks straight
  // ahead.
  FaceWithEyes(cr, 130, 190, 100, 0.0, -1.0);
  // Here the eye on the picture's left looks left too, but for that eye it is away from the nose.
  FaceWithEyes(cr, 350, 190, 100, -1.0, 0.0);
  Label(cr, "内斜视", 130, 350, 32, kOutline, true);
  Label(cr, "外斜视", 350, 350, 32, kOutline, true);
}

void DrawDoubleVision(cairo_t* cr) {
  Backdrop(cr, kW, kH);
  // Two copies of a star apart: what two eyes that point apart would send.
  auto star = [cr](double x, double y, double r, const Rgba& c) {
    for (int i = 0; i < 10; ++i) {
      const double a = -M_PI / 2 + i * M_PI / 5;
      // Even points use the full radius and odd ones 0.45 of it, which makes five tips, starting
      // from the top.
      const double rr = i % 2 == 0 ? r : r * 0.45;
      if (i == 0)
        cairo_move_to(cr, x + std::cos(a) * rr, y + std::sin(a) * rr);
      else
        cairo_line_to(cr, x + std::cos(a) * rr, y + std::sin(a) * rr);
    }
    cairo_close_path(cr);
    SetColor(cr, c);
    cairo_fill(cr);
  };
  // Both stars are translucent, so the first still shows through where the second covers it.
  star(210, 170, 90, palette::kAccent.WithAlpha(0.55));
  star(270, 190, 90, palette::kAccent.WithAlpha(0.85));
  Label(cr, "重影", kW / 2.0, 360, 34, kOutline, true);
}

void DrawPatch(cairo_t* cr) {
  Backdrop(cr, kW, kH);
  FaceWithEyes(cr, 240, 200, 130, 0, 0);
  // The patch covers the better eye so the weaker one learns to see.
  cairo_save(cr);
  // Must match the right eye's centre in FaceWithEyes for a face at (240, 200) with radius 130.
  // The patch's half-width of 46.8 and half-height of about 37 exceed the eye's 39 and 24, so it
  // hides the eye completely.
  cairo_translate(cr, 240 + 130 * 0.42, 200 + 130 * 0.05);
  cairo_scale(cr, 1.0, 0.8);
  cairo_arc(cr, 0, 0, 130 * 0.36, 0, 2 * M_PI);
  cairo_restore(cr);
  SetColor(cr, Rgba::Hex(0xF5E6C8));
  cairo_fill_preserve(cr);
  SetColor(cr, kOutline);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_arc(cr, 240 + 130 * 0.42, 200 + 130 * 0.05, 12, 0, 2 * M_PI);
  SetColor(cr, palette::kAccent);
  cairo_fill(cr);
  Label(cr, "遮盖好眼，锻炼弱视眼", kW / 2.0, 395, 28, kOutline, true);
}

void DrawBlurPair(cairo_t* cr) {
  Backdrop(cr, kW, kH);
  FrontEye(cr, 130, 120, 70, 0);
  FrontEye(cr, 350, 120, 70, 0);
  // The picture each eye sends: sharp on the left, blurred (stacked offsets) on the right.
  auto house = [cr](double x, double y, double s, double alpha) {
    cairo_move_to(cr, x - s, y);
    cairo_line_to(cr, x, y - s * 0.9);
    cairo_line_to(cr, x + s, y);
    cairo_close_path(cr);
    // Roof and walls share one path and one fill, so each copy lays down a single coat of its
    // alpha.
    cairo_rectangle(cr, x - s * 0.75, y, s * 1.5, s * 1.1);
    SetColor(cr, palette::kAccentDeep.WithAlpha(alpha));
    cairo_fill(cr);
  };
  house(130, 280, 60, 1.0);
  for (int dx = -3; dx <= 3; ++dx) {
    // 49 faint copies are spread up to 12 units each way. Where all of them overlap, the coverage
    // is 1 - 0.94^49, about 0.95, and it fades towards the edges as fewer copies meet.
    for (int dy = -3; dy <= 3; ++dy) house(350 + dx * 4, 280 + dy * 4, 60, 0.06);
  }
  Tick(cr, 130, 390, 18, true);
  Tick(cr, 350, 390, 18, false);
}

void DrawBalls(cairo_t* cr) {
  Backdrop(cr, kW, kH);
  cairo_arc(cr, 130, 180, 85, 0, 2 * M_PI);
  SetColor(cr, kSclera);
  cairo_fill_preserve(cr);
  SetColor(cr, kOutline);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, 350, 180);
  cairo_scale(cr, 1.0, 0.62);
  cairo_arc(cr, 0, 0, 100, 0, 2 * M_PI);
  cairo_restore(cr);
  SetColor(cr, palette::kAccent);
  cairo_fill_preserve(cr);
  SetColor(cr, kOutline);
  // Still uses the width of 4 set for the first ball, since nothing between changes it.
  cairo_stroke(cr);
  cairo_move_to(cr, 270, 180);
  cairo_line_to(cr, 430, 180);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  Label(cr, "正常角膜", 130, 330, 30, kOutline, true);
  Label(cr, "散光角膜", 350, 330, 30, kOutline, true);
}

void DrawDial(cairo_t* cr) {
  Backdrop(cr, kW, kH);
  const double cx = kW / 2.0, cy = 200, r0 = 40, r1 = 170;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  // Twelve directions, 15 degrees apart, cover only half a turn, because each is drawn on both
  // sides of the centre. Index 3 is 45 degrees, running from upper left to lower right on screen.
  for (int i = 0; i < 12; ++i) {
    const double a = i * M_PI / 12;
    // One direction drawn darker: how a dial looks to an astigmatic eye.
    const bool dark = i == 3;
    // Each direction is three lines about 2 degrees apart. They are nearly 6 units apart at the
    // outer end but only 1.4 at the inner one, so there they run together.
    for (int k = -1; k <= 1; ++k) {
      const double off = k * 0.035;
      for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, cx + side * std::cos(a + off) * r0, cy + side * std::sin(a + off) * r0);
        cairo_line_to(cr, cx + side * std::cos(a + off) * r1, cy + side * std::sin(a + off) * r1);
      }
    }
    cairo_set_line_width(cr, dark ? 5 : 3);
    cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, dark ? 1.0 : 0.45);
    // One stroke for all six segments keeps the translucent grey even where they overlap; separate
    // strokes would darken it.
    cairo_stroke(cr);
  }
  Label(cr, "有一个方向的线更黑", cx, 400, 28, kOutline, true);
}

void DrawDoctor(cairo_t* cr) {
  Backdrop(cr, kW, kH);
  // A small eye chart on the wall and a pair of glasses.
  RoundedRect(cr, 60, 40, 160, 240, 16);
  SetColor(cr, kSclera);
  cairo_fill_preserve(cr);
  SetColor(cr, kOutline);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // y is the top of the current row and s its scale; both change after each row.
  double y = 70, s = 44;
  for (int row = 0; row < 4; ++row) {
    for (int k = 0; k < row + 1; ++k) {
      // Row n holds n + 1 symbols in cells 0.7 s wide, laid out around x = 140, the middle of the
      // chart.
      const double x = 140 - (row + 1) * s * 0.7 / 2 + k * s * 0.7;
      cairo_rectangle(cr, x, y, s * 0.5, s * 0.1);
      cairo_rectangle(cr, x, y + s * 0.2, s * 0.5, s * 0.1);
      cairo_rectangle(cr, x, y + s * 0.4, s * 0.5, s * 0.1);
      cairo_rectangle(cr, x, y, s * 0.1, s * 0.5);
    }
    cairo_set_source_rgb(cr, 0.08, 0.08, 0.08);
    cairo_fill(cr);
    // The step uses the size of the row just drawn, so it has to come before s shrinks. The first
    // rows start at 70, 109 and about 138.8.
    y += s * 0.75 + 6;
    s *= 0.72;
  }
  cairo_set_line_width(cr, 8);
  SetColor(cr, palette::kAccentDeep);
  for (int side = -1; side <= 1; side += 2) {
    // Without a new sub-path, cairo would join the first ring to the second with a straight line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 340 + side * 60, 200, 46, 0, 2 * M_PI);
  }
  // The bridge spans the rings' inner edges: 280 + 46 = 326 and 400 - 46 = 354.
  cairo_move_to(cr, 326, 196);
  cairo_curve_to(cr, 334, 186, 346, 186, 354, 196);
  cairo_stroke(cr);
  Label(cr, "定期到医院检查", kW / 2.0, 370, 32, kOutline, true);
}

void DrawReading(cairo_t* cr) {
  Backdrop(cr, kW, kH);
  // A desk, an open book and the three distances of good posture.
  cairo_rectangle(cr, 30, 300, 420, 18);
  SetColor(cr, Rgba::Hex(0xC58B52));
  cairo_fill(cr);
  cairo_move_to(cr, 250, 300);
  cairo_line_to(cr, 330, 270);
  cairo_line_to(cr, 410, 300);
  cairo_close_path(cr);
  SetColor(cr, kSclera);
  cairo_fill_preserve(cr);
  SetColor(cr, kOutline);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  FaceWithEyes(cr, 130, 140, 70, 0.6, 0.6);
  const double dashes[] = {10, 8};
  // Width 5 and round caps carry over from the mouth in FaceWithEyes. The caps add 2.5 at each end
  // of a dash, so the 8-unit gaps show as about 3.
  cairo_set_dash(cr, dashes, 2, 0);
  cairo_move_to(cr, 190, 150);
  cairo_line_to(cr, 320, 280);
  SetColor(cr, palette::kAccent);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  Label(cr, "一尺", 280, 200, 30, palette::kAccentDeep, true);
  Label(cr, "一尺一拳一寸", kW / 2.0, 380, 32, kOutline, true);
}

}  // namespace

// Appends to `out` without clearing it and draws nothing yet. The stored functions capture
// nothing, so they can be run after this function has returned.
void AddInfo(std::vector<Picture>& out) {
  const std::string p = "Info";
  auto add = [&](const char* file, std::function<void(cairo_t*)> draw) {
    // The size has to stay kW by kH, since the drawings use those constants and coordinates fixed
    // to suit them.
    out.push_back({p, file, kW, kH, std::move(draw)});
  };
  add("info_eye_section.png", DrawEyeSection);
  add("info_focus_far.png", [](cairo_t* cr) { DrawFocus(cr, false); });
  add("info_focus_near.png", [](cairo_t* cr) { DrawFocus(cr, true); });
  // A long eye goes with a negative shift, and the corrected picture below repeats the same
  // numbers so that the two can be compared.
  add("info_myopia.png",
      [](cairo_t* cr) { DrawRefraction(cr, 1.18, -70, false, "近视：焦点落在视网膜前"); });
  add("info_myopia_lens.png",
      [](cairo_t* cr) { DrawRefraction(cr, 1.18, -70, true, "凹透镜把焦点移回视网膜"); });
  // The short eye puts the retina at 381.9 and the focus at 451.9, still within the 480-wide
  // picture; a much larger shift would push the meeting point off the edge.
  add("info_hyperopia.png",
      [](cairo_t* cr) { DrawRefraction(cr, 0.86, 70, false, "远视：焦点落在视网膜后"); });
  add("info_hyperopia_lens.png",
      [](cairo_t* cr) { DrawRefraction(cr, 0.86, 70, true, "凸透镜把焦点移回视网膜"); });
  add("info_reserve.png", DrawReserve);
  add("info_outdoor.png", DrawOutdoor);
  add("info_blur_pair.png", DrawBlurPair);
  add("info_patch.png", DrawPatch);
  add("info_balls.png", DrawBalls);
  add("info_dial.png", DrawDial);
  add("info_strabismus.png", DrawStrabismus);
  add("info_double.png", DrawDoubleVision);
  add("info_doctor.png", DrawDoctor);
  add("info_reading.png", DrawReading);
}

}  // namespace art
