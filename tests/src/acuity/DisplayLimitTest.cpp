// The display's limit as the panels word it: the best faithful line per distance and density,
// and the result panel's note when an eye reached it.
#include <gtest/gtest.h>

#include "acuity/DisplayLimit.h"

namespace acuity {
namespace {

TEST(DisplayLimit, BestFaithfulLinePerDistanceAndDensity) {
  struct Case {
    distanceE distance;
    float ydpi;
    const char* text;
  };
  // At 96 dpi a stroke of 1.5 px is 0.397 mm: 50 cm reaches line 5 (23.0 mm x 0.1 / 5 = 0.46 mm,
  // line 6 gives 0.365 mm), 1 m line 8, 2 m line 11, 3 m the whole chart.
  const Case cases[] = {
      {distanceE::D0, 96, "本屏幕在此距离下最高可准确测到 4.5"},
      {distanceE::D1, 96, "本屏幕在此距离下最高可准确测到 4.8"},
      {distanceE::D2, 96, "本屏幕在此距离下最高可准确测到 5.1"},
      {distanceE::D3, 96, "本屏幕在此距离下最高可准确测到 5.3"},
      {distanceE::D0, 326, "本屏幕在此距离下最高可准确测到 5.0"},
      {distanceE::D0, 20, "本屏幕在此距离下画不准任何一行，请选更远的距离"},
      {static_cast<distanceE>(7), 96, "本屏幕在此距离下画不准任何一行，请选更远的距离"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.distance)) + " at " + std::to_string(c.ydpi));
    EXPECT_EQ(LimitText(c.distance, c.ydpi), c.text);
  }
}

TEST(DisplayLimit, AResultAtTheLimitSuggestsALongerDistance) {
  struct Case {
    distanceE distance;
    int right, left;
    float ydpi;
    std::optional<std::string> note;
  };
  const Case cases[] = {
      // 96 dpi at 50 cm: line 5 (4.5) is the limit; 1 m goes to 4.8.
      {distanceE::D0, 5, 3, 96,
       "右眼已达到本屏幕在 50cm 能准确测到的最高一行 4.5，实际视力可能更好，建议换到 1m 再测一次"},
      {distanceE::D0, 2, 6, 96,
       "左眼已达到本屏幕在 50cm 能准确测到的最高一行 4.5，实际视力可能更好，建议换到 1m 再测一次"},
      {distanceE::D1, 8, 9, 96,
       "双眼已达到本屏幕在 1m 能准确测到的最高一行 4.8，实际视力可能更好，建议换到 2m 再测一次"},
      {distanceE::D0, 4, 4, 96, std::nullopt},    // below the limit
      {distanceE::D3, 13, 13, 96, std::nullopt},  // the chart's end, not the display's
      // 3 m at 40 dpi: no distance draws more.
      {distanceE::D3, 9, 0, 40,
       "右眼已达到本屏幕在 3m 能准确测到的最高一行 "
       "4.9，实际视力可能更好，建议换一块更清晰的屏幕再测"},
  };
  for (const Case& c : cases) {
    TestingInfo info;
    info.distance = c.distance;
    info.right = c.right;
    info.left = c.left;
    SCOPED_TRACE(std::to_string(c.right) + "/" + std::to_string(c.left));
    EXPECT_EQ(LimitReachedText(info, c.ydpi), c.note);
  }
}

}  // namespace
}  // namespace acuity
