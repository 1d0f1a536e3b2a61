// The pseudo-isochromatic plates of the colour-blindness test and of the questionnaire.
//
// The colour pairs were found by a search over sRGB pairs for the largest CIELAB difference to a
// normal observer at equal lightness (|dL*| < 1) whose difference, after the dichromat simulation
// of Viénot, Brettel & Mollon (1999) for the target type, stays below about 1.5 (deutan) or
// 3.5 (protan) units; the plate tests measure the drawn files against those properties.
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "SelfTestArt.h"

namespace art::selftest {
namespace {

using colour::Dichromat;

// Warm figure colour, green ground colour.
constexpr unsigned kDeutanDarkWarm = 0xB9967D, kDeutanDarkGreen = 0x78AB78;    // L* 65
constexpr unsigned kDeutanLightWarm = 0xE3C0AE, kDeutanLightGreen = 0xA7D4A9;  // L* 80
constexpr unsigned kProtanDarkWarm = 0xC29B54, kProtanDarkGreen = 0x86AB57;    // L* 66
constexpr unsigned kProtanLightWarm = 0xE2B18F, kProtanLightGreen = 0x9DC395;  // L* 76

// A text's outline, centred on the plate and as large as the disc allows.
void TextPath(cairo_t* cr, double size, const std::string& text, double cx, double cy,
              double maxHeight, double maxWidth) {
  cairo_select_font_face(cr, "Noto Sans CJK SC", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 100);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  const double scale = std::min(maxHeight * size / e.height, maxWidth * size / e.width);
  cairo_set_font_size(cr, 100 * scale);
  cairo_text_extents(cr, text.c_str(), &e);
  cairo_move_to(cr, cx * size - e.x_bearing - e.width / 2, cy * size - e.y_bearing - e.height / 2);
  cairo_text_path(cr, text.c_str());
}

std::function<void(cairo_t*, double)> Text(std::string text, double cx = 0.5, double cy = 0.5,
                                           double maxHeight = 0.56, double maxWidth = 0.66) {
  return [=](cairo_t* cr, double size) { TextPath(cr, size, text, cx, cy, maxHeight, maxWidth); };
}

}  // namespace

const std::array<PlateSpec, 10> kColourPlates = {{
    {1, "5", Dichromat::Deutan, kDeutanDarkWarm, kDeutanDarkGreen},
    {2, "8", Dichromat::Protan, kProtanDarkWarm, kProtanDarkGreen},
    {3, "689", Dichromat::Deutan, kDeutanDarkWarm, kDeutanDarkGreen},
    {4, "85", Dichromat::Deutan, kDeutanDarkGreen, kDeutanDarkWarm},
    {5, "9", Dichromat::Protan, kProtanLightWarm, kProtanLightGreen},
    {6, "8", Dichromat::Deutan, kDeutanLightGreen, kDeutanLightWarm},
    {7, "6", Dichromat::Deutan, kDeutanDarkWarm, kDeutanDarkGreen},
    {8, "5", Dichromat::Protan, kProtanDarkGreen, kProtanDarkWarm},
    {9, "36", Dichromat::Deutan, kDeutanLightWarm, kDeutanLightGreen},
    {10, "806", Dichromat::Deutan, kDeutanDarkGreen, kDeutanDarkWarm},
}};

PlateDesign ColourTestPlate(const PlateSpec& spec) {
  PlateDesign d;
  d.size = 680;
  d.seed = 7000u + static_cast<unsigned>(spec.picture);
  const std::size_t digits = std::string(spec.number).size();
  d.layers = {Text(spec.number, 0.5, 0.5, 0.56, digits == 1 ? 0.66 : 0.8)};
  if (digits > 1) {
    d.rMax = digits == 2 ? 0.019 : 0.0155;
    d.rMin = 0.006;
  }
  const colour::Rgb figure = colour::FromHex(spec.figure), ground = colour::FromHex(spec.ground);
  d.colourOf = [figure, ground](int layers) { return layers ? figure : ground; };
  return d;
}

PlateDesign EyeHealthPlate(int question) {
  PlateDesign d;
  d.size = kEyeHealthSide;
  d.seed = 8000u + static_cast<unsigned>(question);
  if (question == 18) {
    // The ox by hue, the deer by lightness: the deer's circles are 1.3 times as light (about
    // 8 L*), the random lightness spread is kept narrower than that.
    d.layers = {Text("牛", 0.5, 0.5, 0.62, 0.62), Text("鹿", 0.5, 0.5, 0.62, 0.62)};
    const colour::Rgb warm = colour::FromHex(kDeutanDarkWarm);
    const colour::Rgb green = colour::FromHex(kDeutanDarkGreen);
    d.colourOf = [warm, green](int layers) {
      colour::Rgb c = (layers & 1) ? warm : green;
      if (layers & 2)
        for (double& v : c) v *= 1.3;
      return c;
    };
    d.lightMin = 0.9;
    d.lightMax = 1.0;
  } else if (question == 19) {
    d.layers = {Text("5")};
    const colour::Rgb blue = colour::FromHex(0x799DDE), ochre = colour::FromHex(0xB19D3A);
    d.colourOf = [blue, ochre](int layers) { return layers ? blue : ochre; };
  } else {
    // One ground shared by a protan pair ("2") and a deutan pair ("6").
    d.layers = {Text("2", 0.30, 0.5, 0.5, 0.34), Text("6", 0.70, 0.5, 0.5, 0.34)};
    const colour::Rgb ground = colour::FromHex(0x93C391);
    const colour::Rgb protanFigure = colour::FromHex(0xD5B38A);
    const colour::Rgb deutanFigure = colour::FromHex(0xD2AD95);
    d.colourOf = [=](int layers) {
      if (layers & 1) return protanFigure;
      if (layers & 2) return deutanFigure;
      return ground;
    };
  }
  return d;
}

std::vector<PlateDot> LayoutPlate(const PlateDesign& design) {
  const double size = design.size;
  const double cx = size / 2, cy = size / 2, radius = size * 0.47;
  const double rMax = size * design.rMax, rMin = size * design.rMin, gap = size * 0.0035;
  // The layers' shapes as coverage masks.
  std::vector<std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>> masks;
  for (const auto& layer : design.layers) {
    masks.emplace_back(cairo_image_surface_create(CAIRO_FORMAT_A8, design.size, design.size),
                       cairo_surface_destroy);
    cairo_t* cr = cairo_create(masks.back().get());
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    layer(cr, size);
    // Thickened, so that strokes hold several circles across.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, size * 0.028);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_flush(masks.back().get());
  }
  auto inside = [&](std::size_t layer, double x, double y) {
    const int ix = std::clamp(static_cast<int>(x), 0, design.size - 1);
    const int iy = std::clamp(static_cast<int>(y), 0, design.size - 1);
    cairo_surface_t* m = masks[layer].get();
    return cairo_image_surface_get_data(m)[iy * cairo_image_surface_get_stride(m) + ix] >= 128;
  };

  std::mt19937 random(design.seed);
  std::uniform_real_distribution<double> unit(0, 1);
  const double cell = 2 * rMax + gap;
  const int cells = static_cast<int>(std::ceil(size / cell)) + 1;
  std::vector<std::vector<int>> grid(static_cast<std::size_t>(cells) * cells);
  std::vector<PlateDot> dots;
  const int attempts = static_cast<int>(90000 * std::pow(0.024 / design.rMax, 2));
  for (int i = 0; i < attempts; ++i) {
    // Large circles first, smaller ones filling the spaces later.
    const double t = static_cast<double>(i) / attempts;
    const double r =
        rMax * std::pow(rMin / rMax, std::min(1.0, t * 1.6)) * (0.85 + 0.15 * unit(random));
    const double a = 2 * M_PI * unit(random), d = (radius - r) * std::sqrt(unit(random));
    const double x = cx + d * std::cos(a), y = cy + d * std::sin(a);
    const int gx = static_cast<int>(x / cell), gy = static_cast<int>(y / cell);
    bool free = true;
    for (int j = std::max(0, gy - 1); free && j <= std::min(cells - 1, gy + 1); ++j)
      for (int k = std::max(0, gx - 1); free && k <= std::min(cells - 1, gx + 1); ++k)
        for (int other : grid[static_cast<std::size_t>(j) * cells + k]) {
          const PlateDot& o = dots[other];
          if (std::hypot(o.x - x, o.y - y) < o.r + r + gap) {
            free = false;
            break;
          }
        }
    if (!free) continue;
    PlateDot dot{x, y, r, 0, 1};
    for (std::size_t l = 0; l < masks.size(); ++l)
      if (inside(l, x, y)) dot.layers |= 1 << l;
    dot.light = design.lightMin + (design.lightMax - design.lightMin) * unit(random);
    grid[static_cast<std::size_t>(gy) * cells + gx].push_back(static_cast<int>(dots.size()));
    dots.push_back(dot);
  }
  return dots;
}

colour::Rgb DotColour(const PlateDesign& design, const PlateDot& dot) {
  colour::Rgb c = design.colourOf(dot.layers);
  for (double& v : c) v = std::min(1.0, v * dot.light);
  return c;
}

void DrawPlate(const PlateDesign& design, const std::vector<PlateDot>& dots, LinearCanvas& out) {
  const double size = design.size;
  out.Disc(size / 2, size / 2, size * 0.475, design.gap);
  for (const PlateDot& dot : dots) out.Disc(dot.x, dot.y, dot.r, DotColour(design, dot));
}

}  // namespace art::selftest
