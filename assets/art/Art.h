// The picture generators of the UI packages: each picture is a named PNG of one package, drawn
// with cairo at build time into the build tree.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace art {

struct Picture {
  std::string package;  // the UI package that names the file
  std::string file;     // PNG file name
  int width = 0;
  int height = 0;
  std::function<void(cairo_t*)> draw;
};

// RGBA colour with components in 0..1, written from "#RRGGBB" hex numbers.
struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
  static Rgba Hex(unsigned rgb, double alpha = 1.0);
  Rgba Darker(double factor) const;  // factor < 1 darkens, > 1 lightens toward white
  Rgba WithAlpha(double alpha) const { return {r, g, b, alpha}; }
};

// The house palette: sky blues, white cards and one warm accent.
namespace palette {
inline const Rgba kSkyTop = Rgba::Hex(0x8FD3FF);
inline const Rgba kSkyBottom = Rgba::Hex(0xDDF3FF);
inline const Rgba kAccent = Rgba::Hex(0xFF8A3D);
inline const Rgba kAccentDeep = Rgba::Hex(0xE0661C);
inline const Rgba kInk = Rgba::Hex(0x2D4A66);
inline const Rgba kWhite = Rgba::Hex(0xFFFFFF);
inline const Rgba kBlue = Rgba::Hex(0x3FA9F5);
inline const Rgba kGreen = Rgba::Hex(0x5CCB6F);
}  // namespace palette

void SetColor(cairo_t* cr, const Rgba& c);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// A soft shadow under a rounded rectangle: stacked translucent outlines, widest first.
void SoftShadow(cairo_t* cr, double x, double y, double w, double h, double radius, double spread,
                double alpha);
void VerticalGradient(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom);
void Cloud(cairo_t* cr, double cx, double cy, double size, double alpha);
// A raised pill button: a darker lip below, the face above, a highlight on the upper half.
// `pressed` draws the face lowered onto the lip and a shade darker.
void PillButton(cairo_t* cr, double w, double h, const Rgba& face, bool pressed,
                const Rgba* outline = nullptr);

// The sky background: a gradient, a sun glow, clouds and soft hills along the bottom.
void DrawSky(cairo_t* cr, double w, double h);

// The owl who keeps the child company on the loading screen and in dialogs.
void DrawOwl(cairo_t* cr, double size);

// Each package's pictures.
void AddBasics(std::vector<Picture>& out);
void AddLoading(std::vector<Picture>& out);
void AddLoad(std::vector<Picture>& out);
void AddToast(std::vector<Picture>& out);
void AddVisionTest(std::vector<Picture>& out);
void AddInfo(std::vector<Picture>& out);
// The self-tests' pictures (SelfTestPictures.cpp).
void AddContrastTest(std::vector<Picture>& out);
void AddColorBlindness(std::vector<Picture>& out);
void AddEyeHealth(std::vector<Picture>& out);
void AddAstigmatismTest(std::vector<Picture>& out);
void AddGame(std::vector<Picture>& out);
void AddDistinguishTest(std::vector<Picture>& out);
void AddGaborTest(std::vector<Picture>& out);
void AddTraining(std::vector<Picture>& out);
// The lessons' coach and movement badges (LessonArt.cpp).
void AddLessons(std::vector<Picture>& out);

// The menu cards' icons of the hall and the self-test menu, and the acuity test's answer marks
// (MenuIconArt.cpp).
void AddMenuIcons(std::vector<Picture>& out);
void AddAnswerMarks(std::vector<Picture>& out);

// Renders a picture into a PNG file; false (with a message on stderr) when cairo fails.
bool WritePng(const Picture& picture, const std::string& path);

}  // namespace art
