// The games' pictures as the build drew them: the Gabor patches are pairwise unlike, the letters of
// every similar pair differ visibly, and every badge and letter is there at full size.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Gabor.h"

namespace {

struct Gray {
  int width = 0;
  int height = 0;
  std::vector<double> value;  // 0..1 per pixel, transparent pixels count as white
  std::vector<double> alpha;
};

Gray Load(const std::string& package, const std::string& file) {
  const std::string path = std::string(OVISEL_ART_DIR) + "/" + package + "/" + file;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  Gray g;
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    ADD_FAILURE() << "cannot read " << path;
    cairo_surface_destroy(s);
    return g;
  }
  g.width = cairo_image_surface_get_width(s);
  g.height = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < g.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < g.width; ++x) {
      const std::uint32_t p = row[x];
      const double a = ((p >> 24) & 0xFF) / 255.0;
      // Premultiplied: composite over white.
      const double green = ((p >> 8) & 0xFF) / 255.0;
      g.value.push_back(green + (1 - a));
      g.alpha.push_back(a);
    }
  }
  cairo_surface_destroy(s);
  return g;
}

// Pearson correlation of two equally sized pictures over the disc inside the patch's rim.
double DiscCorrelation(const Gray& a, const Gray& b) {
  const double c = (a.width - 1) / 2.0, r = a.width * 0.45;
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  int n = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if ((x - c) * (x - c) + (y - c) * (y - c) > r * r) continue;
      const double va = a.value[y * a.width + x], vb = b.value[y * b.width + x];
      sa += va, sb += vb, saa += va * va, sbb += vb * vb, sab += va * vb;
      ++n;
    }
  }
  const double cov = sab / n - (sa / n) * (sb / n);
  const double da = saa / n - (sa / n) * (sa / n), db = sbb / n - (sb / n) * (sb / n);
  return cov / std::sqrt(da * db);
}

TEST(GaborArt, NoTwoPatchesAreAlikeAndEachIsAGratingOnGrey) {
  std::vector<Gray> patches;
  for (int n = 1; n <= art::gabor::kCount; ++n) {
    patches.push_back(Load("GaborTest", "gabor128_" + std::to_string(n) + ".png"));
    ASSERT_EQ(patches.back().width, art::gabor::kSide) << n;
    ASSERT_EQ(patches.back().height, art::gabor::kSide) << n;
  }
  // The grey ground: the rim of the disc sits at mid-grey, the centre is a bright stripe.
  for (int n = 0; n < art::gabor::kCount; ++n) {
    const Gray& g = patches[n];
    const int c = g.width / 2;
    EXPECT_NEAR(g.value[c * g.width + 10], art::gabor::kGrey, 0.035) << n + 1;
    EXPECT_GT(g.value[c * g.width + c], 0.9) << n + 1;
  }
  double worst = -1;
  std::string worstPair;
  for (int i = 0; i < art::gabor::kCount; ++i) {
    for (int j = i + 1; j < art::gabor::kCount; ++j) {
      const double r = DiscCorrelation(patches[i], patches[j]);
      EXPECT_LT(std::abs(r), 0.4) << "gabor128_" << i + 1 << " and gabor128_" << j + 1;
      if (r > worst) worst = r, worstPair = std::to_string(i + 1) + "/" + std::to_string(j + 1);
    }
  }
  // The measure itself: a patch against itself correlates fully.
  EXPECT_NEAR(DiscCorrelation(patches[5], patches[5]), 1.0, 1e-9);
  std::printf("most alike: %s, r = %.3f\n", worstPair.c_str(), worst);
}

TEST(DistinguishArt, TheLettersOfEverySimilarPairDifferVisibly) {
  // The game's similar pairs.
  const char* pairs[][2] = {{"E", "F"}, {"L", "I"}, {"D", "B"}, {"Q", "O"}, {"O", "C"}, {"Q", "C"},
                            {"U", "V"}, {"V", "W"}, {"U", "W"}, {"Y", "X"}, {"N", "M"}};
  for (const auto& pair : pairs) {
    const Gray a = Load("DistinguishTest", std::string("text_") + pair[0] + ".png");
    const Gray b = Load("DistinguishTest", std::string("text_") + pair[1] + ".png");
    ASSERT_EQ(a.width, b.width);
    // Large enough for the biggest cell, so the picture is only ever scaled down.
    EXPECT_GE(a.width, 500) << pair[0];
    int inkA = 0, differ = 0;
    for (std::size_t k = 0; k < a.alpha.size(); ++k) {
      if (a.alpha[k] > 0.5) ++inkA;
      if ((a.alpha[k] > 0.5) != (b.alpha[k] > 0.5)) ++differ;
    }
    // A letter has ink, and at least a tenth of it is not where the other letter's is.
    EXPECT_GT(inkA, static_cast<int>(a.alpha.size() / 50)) << pair[0];
    EXPECT_GT(differ, inkA / 10) << pair[0] << " vs " << pair[1];
  }
}

TEST(GameArt, TheFiveBadgesAreDifferentMedals) {
  std::vector<Gray> badges;
  for (int lv = 1; lv <= 5; ++lv) {
    badges.push_back(Load("Game", "game_test_lv" + std::to_string(lv) + ".png"));
    ASSERT_GT(badges.back().width, 0);
  }
  for (int i = 0; i < 5; ++i) {
    for (int j = i + 1; j < 5; ++j) {
      double diff = 0;
      for (std::size_t k = 0; k < badges[i].value.size(); ++k) {
        diff += std::abs(badges[i].value[k] - badges[j].value[k]);
      }
      EXPECT_GT(diff / badges[i].value.size(), 0.01) << "lv" << i + 1 << " and lv" << j + 1;
    }
  }
}

}  // namespace
