// The self-tests' pictures as the build draws them: the gratings' contrast, the plates' colours as
// a normal and a dichromat observer see them, and the dial's spokes, measured in the PNG files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "PictureMeasure.h"
#include "SelfTestArt.h"

namespace {

namespace colour = art::colour;
namespace st = art::selftest;
using picture_measure::Load;
using picture_measure::Picture;

std::string ArtFile(const std::string& package, const std::string& file) {
  return std::string(OVISEL_ART_DIR) + "/" + package + "/" + file;
}

TEST(ContrastPictures, EachGratingHasItsContrastInLinearLight) {
  double previous = 2;
  for (int n = 1; n <= st::kContrastSteps; ++n) {
    SCOPED_TRACE("db_pic" + std::to_string(n));
    const Picture p = Load(ArtFile("ContrastTest", "db_pic" + std::to_string(n) + ".png"));
    ASSERT_TRUE(p.ok());
    ASSERT_EQ(p.width, st::kContrastSide);
    const double c = st::kContrastSide / 2.0;
    picture_measure::GratingFitter fit(1 / st::kGratingPeriod, 1, 0, c, c);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (std::hypot(x + 0.5 - c, y + 0.5 - c) < st::kGratingFlatRadius)
          fit.Add(x + 0.5, y + 0.5, p.Grey(x, y));
    const picture_measure::GratingFit g = fit.Fit();
    const double nominal = st::ContrastStep(n);
    EXPECT_NEAR(g.Michelson(), nominal, 0.03 * nominal);
    EXPECT_NEAR(g.mean, st::kGratingMean, 0.005);
    // A geometric series from full contrast down to 1 %.
    EXPECT_LT(nominal, previous);
    previous = nominal;
    // The corners are clear, so a turned picture shows no edge that gives its angle away.
    EXPECT_EQ(p.Alpha(0, 0), 0);
    EXPECT_EQ(p.Alpha(p.width - 1, p.height - 1), 0);
    // The grey outside the window has no grating left.
    EXPECT_NEAR(p.Grey(static_cast<int>(c), static_cast<int>(c - 240)), st::kGratingMean, 0.02);
  }
  EXPECT_NEAR(st::ContrastStep(1), 1.0, 1e-12);
  EXPECT_NEAR(st::ContrastStep(8), 0.01, 1e-12);
}

// Mean CIELAB of each class of circles in a drawn plate, as seen by an observer: the inner part
// of every circle, read back from the file.
struct Observer {
  const char* name;
  colour::Rgb (*see)(const colour::Rgb&);
};
colour::Rgb Normal(const colour::Rgb& c) {
  return c;
}
colour::Rgb Protan(const colour::Rgb& c) {
  return colour::Simulate(c, colour::Dichromat::Protan);
}
colour::Rgb Deutan(const colour::Rgb& c) {
  return colour::Simulate(c, colour::Dichromat::Deutan);
}
colour::Rgb Achromat(const colour::Rgb& c) {
  return colour::SimulateAchromat(c);
}

std::map<int, colour::Lab> MeanLabByClass(const Picture& p, const std::vector<st::PlateDot>& dots,
                                          colour::Rgb (*see)(const colour::Rgb&)) {
  std::map<int, std::array<double, 4>> sum;
  for (const st::PlateDot& d : dots) {
    for (int y = static_cast<int>(d.y - d.r); y <= static_cast<int>(d.y + d.r); ++y)
      for (int x = static_cast<int>(d.x - d.r); x <= static_cast<int>(d.x + d.r); ++x) {
        if (std::hypot(x + 0.5 - d.x, y + 0.5 - d.y) > d.r - 1.5) continue;
        const colour::Lab lab = colour::ToLab(see(p.Linear(x, y)));
        auto& s = sum[d.layers];
        for (int i = 0; i < 3; ++i) s[i] += lab[i];
        s[3] += 1;
      }
  }
  std::map<int, colour::Lab> out;
  for (const auto& [cls, s] : sum) out[cls] = {s[0] / s[3], s[1] / s[3], s[2] / s[3]};
  return out;
}

TEST(ColourPlates, FigureShowsToNormalVisionAndVanishesForTheTargetDichromat) {
  int deutan = 0;
  for (const st::PlateSpec& spec : st::kColourPlates) {
    SCOPED_TRACE("colortest_pic" + std::to_string(spec.picture) + " (" + spec.number + ")");
    const st::PlateDesign design = st::ColourTestPlate(spec);
    const std::vector<st::PlateDot> dots = st::LayoutPlate(design);
    const Picture p =
        Load(ArtFile("ColorBlindness", "colortest_pic" + std::to_string(spec.picture) + ".png"));
    ASSERT_TRUE(p.ok());
    ASSERT_EQ(p.width, design.size);
    const int figureDots = static_cast<int>(
        std::count_if(dots.begin(), dots.end(), [](const st::PlateDot& d) { return d.layers; }));
    EXPECT_GT(figureDots, 60);
    EXPECT_GT(static_cast<int>(dots.size()) - figureDots, figureDots);
    const bool isDeutan = spec.target == colour::Dichromat::Deutan;
    deutan += isDeutan;
    auto normal = MeanLabByClass(p, dots, Normal);
    auto target = MeanLabByClass(p, dots, isDeutan ? Deutan : Protan);
    EXPECT_GT(colour::DeltaE(normal[0], normal[1]), 25);
    EXPECT_LT(colour::DeltaE(target[0], target[1]), 4.5);
    EXPECT_LT(std::fabs(normal[0][0] - normal[1][0]), 2.0);
  }
  // Deutan plates are the most; any five of the ten hold at least two.
  EXPECT_GE(deutan, 7);
}

TEST(EyeHealthPlates, EachPlateShowsWhatItsScoringExpects) {
  struct Case {
    int question;
    Observer observer;
    // Minimum and maximum colour difference of each layer's class from the ground (class 0).
    double minFirst, maxFirst, minSecond, maxSecond;
  };
  const double kAny = 1e9;
  const Case cases[] = {
      // The ox (hue, class 1) dominates for normal vision; the deer (lightness, class 2) for a
      // deutan, whose ox vanishes.
      {18, {"normal", Normal}, 25, kAny, 4, 12},
      {18, {"deutan", Deutan}, 0, 3, 4, 12},
      // The blue-yellow 5 is seen with any colour vision and lost only to lightness alone.
      {19, {"normal", Normal}, 40, kAny, 0, kAny},
      {19, {"protan", Protan}, 30, kAny, 0, kAny},
      {19, {"deutan", Deutan}, 30, kAny, 0, kAny},
      {19, {"achromat", Achromat}, 0, 1.5, 0, kAny},
      // 26: both digits for normal vision; a protan loses the 2, a deutan the 6.
      {20, {"normal", Normal}, 25, kAny, 25, kAny},
      {20, {"protan", Protan}, 0, 4.5, 7, kAny},
      {20, {"deutan", Deutan}, 7, kAny, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("eyetest_pic" + std::to_string(c.question) + " seen by " + c.observer.name);
    const st::PlateDesign design = st::EyeHealthPlate(c.question);
    const std::vector<st::PlateDot> dots = st::LayoutPlate(design);
    const Picture p =
        Load(ArtFile("EyeHealth", "eyetest_pic" + std::to_string(c.question) + ".png"));
    ASSERT_TRUE(p.ok());
    auto lab = MeanLabByClass(p, dots, c.observer.see);
    ASSERT_TRUE(lab.count(0) && lab.count(1));
    const double first = colour::DeltaE(lab[0], lab[1]);
    EXPECT_GE(first, c.minFirst);
    EXPECT_LE(first, c.maxFirst);
    if (lab.count(2)) {
      const double second = colour::DeltaE(lab[0], lab[2]);
      EXPECT_GE(second, c.minSecond);
      EXPECT_LE(second, c.maxSecond);
    }
  }
}

// Pearson correlation of two pictures of one size.
double Correlation(const std::vector<float>& a, const std::vector<float>& b) {
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
  ma /= a.size();
  mb /= b.size();
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return ab / std::sqrt(aa * bb);
}

std::vector<float> HighPass(const std::vector<float>& img, int size, double sigma) {
  std::vector<float> low = st::GaussianBlur(img, size, sigma), out(img.size());
  for (std::size_t i = 0; i < img.size(); ++i) out[i] = img[i] - low[i];
  return out;
}

TEST(HybridPictures, FineDetailShowsOneFigureAndCoarseFormTheOther) {
  struct Case {
    int question;
    std::vector<float> sharp, coarse;
  };
  const Case cases[] = {{1, st::WomanFigure(), st::StripesFigure()},
                        {2, st::CatFigure(), st::OwlFigure()}};
  const int n = st::kEyeHealthSide;
  for (const Case& c : cases) {
    SCOPED_TRACE("eyetest_pic" + std::to_string(c.question));
    const Picture p =
        Load(ArtFile("EyeHealth", "eyetest_pic" + std::to_string(c.question) + ".png"));
    ASSERT_TRUE(p.ok());
    ASSERT_EQ(p.width, n);
    std::vector<float> grey(static_cast<std::size_t>(n) * n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) grey[static_cast<std::size_t>(y) * n + x] = p.Grey(x, y);
    // Seen blurred (from afar, or without fine focus) the coarse figure is what remains.
    const double far = 2 * st::kHybridSigmaCoarse;
    const std::vector<float> blurred = st::GaussianBlur(grey, n, far);
    EXPECT_GT(Correlation(blurred, st::GaussianBlur(c.coarse, n, far)), 0.8);
    EXPECT_LT(Correlation(blurred, st::GaussianBlur(c.sharp, n, far)), 0.5);
    // Its fine detail is the sharp figure's.
    const double fine = st::kHybridSigmaSharp;
    const std::vector<float> detail = HighPass(grey, n, fine);
    EXPECT_GT(Correlation(detail, HighPass(c.sharp, n, fine)), 0.8);
    EXPECT_LT(Correlation(detail, HighPass(c.coarse, n, fine)), 0.3);
  }
}

TEST(AstigmatismDial, EverySpokeHasTheSameStrokeAndBlackness) {
  struct Case {
    std::string package, file;
    double size;
  };
  const Case cases[] = {{"AstigmatismTest", "ast_dial.png", 700},
                        {"EyeHealth", "eyetest_pic21.png", st::kEyeHealthSide},
                        {"EyeHealth", "eyetest_pic22.png", st::kEyeHealthSide}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Picture p = Load(ArtFile(c.package, c.file));
    ASSERT_TRUE(p.ok());
    ASSERT_EQ(p.width, static_cast<int>(c.size));
    const st::DialGeometry g{c.size};
    // The light each spoke takes away from white, summed over its sector of the ring.
    std::vector<double> dark(st::kDialSpokes, 0);
    const double centre = c.size / 2;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
        const double r = std::hypot(dx, dy);
        if (r < g.Inner() - 2 || r > g.Outer() + 2) continue;
        double a = std::atan2(dx, -dy) * 180 / M_PI;  // 0 up, clockwise
        if (a < 0) a += 360;
        const int spoke = static_cast<int>(std::lround(a / 30)) % st::kDialSpokes;
        dark[spoke] += 1 - p.Grey(x, y);
      }
    const double area = 3 * g.Stroke() * (g.Outer() - g.Inner());
    for (int k = 0; k < st::kDialSpokes; ++k) {
      SCOPED_TRACE("spoke at " + std::to_string(30 * k) + " degrees");
      EXPECT_NEAR(dark[k] / area, 1.0, 0.02);
    }
    const auto [lo, hi] = std::minmax_element(dark.begin(), dark.end());
    EXPECT_LT(*hi / *lo - 1, 0.015);
  }
}

}  // namespace
