// The pictures of the eye-function self-tests, and the facts their tests check: the contrast
// gratings, the pseudo-isochromatic colour plates, the questionnaire's pictures and the
// astigmatism dial. Every one is composed in linear light (LinearCanvas) or written pixel by
// pixel from a linear-light model.
#pragma once

#include <cairo.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ColourVision.h"
#include "LinearCanvas.h"

namespace art::selftest {

// ---- Contrast gratings (ContrastTest/db_pic1..8) ----------------------------------------------
// A sinusoidal grating of upright bars in a round window on a disc of its mean grey; outside the
// disc the picture is transparent, so a turned picture shows no corner that gives its angle away.
// The pictures are the play screen's loader size, so at a 1080-pixel-high window they are drawn
// pixel for pixel.
constexpr int kContrastSide = 500;
constexpr int kContrastSteps = 8;
constexpr double kGratingMean = 0.5;          // linear luminance of the grey
constexpr double kGratingPeriod = 32;         // pixels per cycle
constexpr double kGratingFlatRadius = 196;    // full contrast inside this radius
constexpr double kGratingWindowRadius = 232;  // contrast tapers to 0 here (raised cosine)
constexpr double kGratingDiscRadius = 246;    // the grey disc
// Michelson contrast of picture n (1..8): a geometric series from 100 % down to 1 %, each step
// 0.518 times the one before (10^(-2/7)).
double ContrastStep(int n);
// The grating's intended linear luminance at a point of the picture (pixel units, origin at the
// top-left corner), for a picture of contrast `c`.
double GratingLuminance(double c, double x, double y);
// Draws picture n into an image surface of kContrastSide pixels. Each pixel takes one of the two
// 8-bit codes around its intended luminance, at random with the probability that makes the
// expected light exact (the "noisy-bit" method), so 1 % contrast survives 8-bit coding. Any
// resampling mixes only neighbouring codes, whose sRGB and linear means agree.
void DrawContrastPicture(int n, cairo_t* cr);

// ---- Colour plates ------------------------------------------------------------------------------
// A plate is a disc packed with circles of varied size. Each circle belongs to the ground or to
// one or more figure layers (a layer is a shape, e.g. the digits); its colour is the base colour
// of its class, scaled in linear light by a random lightness factor drawn alike for every class,
// so the figure cannot be told by lightness alone.
struct PlateDot {
  double x = 0, y = 0, r = 0;
  int layers = 0;    // bit i set: inside layer i
  double light = 1;  // the lightness factor
};

struct PlateDesign {
  int size = 680;
  unsigned seed = 1;
  // The shape of each layer, as a cairo path on a canvas of `size` pixels.
  std::vector<std::function<void(cairo_t*, double size)>> layers;
  // The base colour (linear light) of a circle by its layer bits.
  std::function<colour::Rgb(int layers)> colourOf;
  double lightMin = 0.78, lightMax = 1.0;
  // Circle radii as fractions of the plate's size: numbers of several digits, with thinner
  // strokes, take smaller circles so that every stroke is several circles wide.
  double rMax = 0.024, rMin = 0.008;
  colour::Rgb gap = colour::FromHex(0xF3EEE4);  // the paper between the circles
};

std::vector<PlateDot> LayoutPlate(const PlateDesign& design);
void DrawPlate(const PlateDesign& design, const std::vector<PlateDot>& dots, LinearCanvas& out);
// The dot's drawn colour.
colour::Rgb DotColour(const PlateDesign& design, const PlateDot& dot);

// The ten plates of the colour-blindness test (ColorBlindness/colortest_pic1..10).
struct PlateSpec {
  int picture;
  const char* number;
  colour::Dichromat target;  // the dichromat for whom figure and ground have the same colour
  unsigned figure, ground;   // sRGB colours of the figure and the ground
};
extern const std::array<PlateSpec, 10> kColourPlates;
PlateDesign ColourTestPlate(const PlateSpec& spec);

// The questionnaire's plates. Question 18: "牛" drawn by hue on a deutan confusion pair, over
// "鹿" drawn by lightness: a normal observer sees the ox, a red-green dichromat the deer.
// Question 19: "5" drawn by a blue-yellow difference at equal lightness: seen by every observer
// with any colour vision, lost only to one who sees lightness alone. Question 20: "2" on a protan
// confusion pair beside "6" on a deutan pair over one ground: normal observers read 26, protans
// 6 and deutans 2.
PlateDesign EyeHealthPlate(int question);
constexpr int kEyeHealthSide = 560;

// ---- Astigmatism dial ---------------------------------------------------------------------------
// Twelve spokes 30 degrees apart, each three parallel black lines of one stroke width, from an
// inner to an outer radius, on white; a small ring marks the centre.
struct DialGeometry {
  double size = 700;
  double Stroke() const { return size * 0.0125; }
  double Gap() const { return size * 0.0125; }
  double Inner() const { return size * 0.12; }
  double Outer() const { return size * 0.47; }
};
constexpr int kDialSpokes = 12;
void DrawDial(LinearCanvas& out, const DialGeometry& g, bool ground = true);

// ---- Questionnaire pictures ---------------------------------------------------------------------
// Hybrid pictures: the fine detail of `sharp` (high-pass) added to the coarse form of `coarse`
// (low-pass), both grey pictures in linear light. Seen sharply the first dominates; seen blurred
// only the second remains.
std::vector<float> HybridPicture(const std::vector<float>& sharp, const std::vector<float>& coarse,
                                 int size, double sigmaSharp, double sigmaCoarse);
std::vector<float> GaussianBlur(const std::vector<float>& img, int size, double sigma);
// The two halves of questions 1 and 2 (grey, linear light, kEyeHealthSide square).
std::vector<float> WomanFigure();    // a woman with glasses and chin-length hair (sharp part, Q1)
std::vector<float> StripesFigure();  // broad upright stripes (coarse part, Q1)
std::vector<float> CatFigure();      // sharp part of Q2
std::vector<float> OwlFigure();      // coarse part of Q2
constexpr double kHybridSigmaSharp = 3.0, kHybridSigmaCoarse = 9.0;
// The calm illustration of frequency question q (3..17) on a soft sky card.
void DrawFrequencyIllustration(int q, LinearCanvas& out);

}  // namespace art::selftest
