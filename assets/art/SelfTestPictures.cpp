// The pictures of the self-test packages: ContrastTest, ColorBlindness, EyeHealth and
// AstigmatismTest.
#include <string>

#include "Art.h"
#include "SelfTestArt.h"

namespace art {
namespace {

// Spreads a one-channel linear-light picture over red, green and blue. The index takes the row
// length from the canvas, so `img` must hold width times height values, row by row, for that very
// size; a smaller picture would be read past its end.
void Grey(const std::vector<float>& img, LinearCanvas& out) {
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      const double v = img[static_cast<std::size_t>(y) * out.width() + x];
      out.Set(x, y, {v, v, v});
    }
}

}  // namespace

// The drawing function runs after the loop has moved on, so it keeps its own copy of `n`, which
// counts from 1 as DrawContrastPicture expects.
void AddContrastTest(std::vector<Picture>& out) {
  for (int n = 1; n <= selftest::kContrastSteps; ++n)
    out.push_back({"ContrastTest", "db_pic" + std::to_string(n) + ".png", selftest::kContrastSide,
                   selftest::kContrastSide,
                   [n](cairo_t* cr) { selftest::DrawContrastPicture(n, cr); }});
}

void AddColorBlindness(std::vector<Picture>& out) {
  for (const selftest::PlateSpec& spec : selftest::kColourPlates) {
    // The design is made here because its size is needed for the entry; the costlier packing of
    // circles waits until the picture is drawn.
    const selftest::PlateDesign design = selftest::ColourTestPlate(spec);
    out.push_back({"ColorBlindness", "colortest_pic" + std::to_string(spec.picture) + ".png",
                   design.size, design.size, [design](cairo_t* cr) {
                     LinearCanvas c(design.size, design.size);
                     selftest::DrawPlate(design, selftest::LayoutPlate(design), c);
                     c.WriteTo(cr);
                   }});
  }
}

// Question numbers choose the kind of picture: 1 and 2 are hybrids, 3 to 17 illustrations, 18 to
// 20 colour plates, 21 and 22 the dial.
void AddEyeHealth(std::vector<Picture>& out) {
  const int side = selftest::kEyeHealthSide;
  for (int q = 1; q <= 22; ++q) {
    out.push_back({"EyeHealth", "eyetest_pic" + std::to_string(q) + ".png", side, side,
                   [q, side](cairo_t* cr) {
                     LinearCanvas c(side, side);
                     if (q == 1) {
                       Grey(selftest::HybridPicture(
                                selftest::WomanFigure(), selftest::StripesFigure(), side,
                                selftest::kHybridSigmaSharp, selftest::kHybridSigmaCoarse),
                            c);
                     } else if (q == 2) {
                       Grey(selftest::HybridPicture(selftest::CatFigure(), selftest::OwlFigure(),
                                                    side, selftest::kHybridSigmaSharp,
                                                    selftest::kHybridSigmaCoarse),
                            c);
                     } else if (q <= 17) {
                       selftest::DrawFrequencyIllustration(q, c);
                     }
                     // A second chain, so that the hybrids and the illustrations share one
                     // rounding step after they are drawn: 560 * 0.07 gives a radius of 39.2
                     // pixels.
                     if (q <= 17) {
                       c.RoundCorners(side * 0.07);
                     } else if (q <= 20) {
                       const selftest::PlateDesign design = selftest::EyeHealthPlate(q);
                       selftest::DrawPlate(design, selftest::LayoutPlate(design), c);
                     } else {
                       // The braces set DialGeometry's `size`, from which the other measures
                       // follow: at 560 a stroke is 7 pixels wide.
                       selftest::DrawDial(c, {static_cast<double>(side)});
                     }
                     c.WriteTo(cr);
                   }});
  }
}

void AddAstigmatismTest(std::vector<Picture>& out) {
  out.push_back({"AstigmatismTest", "ast_dial.png", 700, 700, [](cairo_t* cr) {
                   LinearCanvas c(700, 700);
                   selftest::DrawDial(c, {700});
                   c.WriteTo(cr);
                 }});
}

}  // namespace art
