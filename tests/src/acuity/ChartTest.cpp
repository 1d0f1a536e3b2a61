#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "acuity/Distance.h"
#include "acuity/E.h"

namespace acuity {
namespace {

TEST(ChartTest, LineTextsKeepOneDecimalAndDegreeUsesShortestForm) {
  struct Row {
    int line;
    const char* nore;
    const char* degree;
    const char* decimal;
  };
  const Row rows[] = {
      {0, "4.0", "4/0.1", "0.1"},    {1, "4.1", "4.1/0.12", "0.12"}, {2, "4.2", "4.2/0.15", "0.15"},
      {3, "4.3", "4.3/0.2", "0.2"},  {4, "4.4", "4.4/0.25", "0.25"}, {5, "4.5", "4.5/0.3", "0.3"},
      {6, "4.6", "4.6/0.4", "0.4"},  {7, "4.7", "4.7/0.5", "0.5"},   {8, "4.8", "4.8/0.6", "0.6"},
      {9, "4.9", "4.9/0.8", "0.8"},  {10, "5.0", "5/1", "1.0"},      {11, "5.1", "5.1/1.2", "1.2"},
      {12, "5.2", "5.2/1.5", "1.5"}, {13, "5.3", "5.3/2", "2.0"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(E::GetNore(row.line), row.nore) << "line " << row.line;
    EXPECT_EQ(E::DegreeText(row.line), row.degree) << "line " << row.line;
    EXPECT_EQ(E::DecimalText(row.line), row.decimal) << "line " << row.line;
  }
}

TEST(ChartTest, LinesOutsideTheChartAreErrors) {
  for (int line : {-1, 14, 100}) {
    EXPECT_THROW(E::GetNore(line), std::out_of_range) << line;
    EXPECT_THROW(E::DegreeText(line), std::out_of_range) << line;
    EXPECT_THROW(E::Size(line), std::out_of_range) << line;
  }
  EXPECT_THROW(E::Angle(8), std::out_of_range);
  EXPECT_THROW(E::Angle(-1), std::out_of_range);
}

// Each line's optotype spans five minimum angles of resolution, 10^(5 - L) arc-minutes, at 5 m;
// a mistyped table value would show here as a line of the wrong size.
TEST(ChartTest, SizesFollowTheLogarithmicChartAtFiveMetres) {
  const double arcMinute = M_PI / (180.0 * 60.0);
  for (int line = 0; line < E::kLineCount; ++line) {
    const double minutes = std::pow(10.0, 5.0 - E::ENorm[line]);
    const double expected = 5000.0 * std::tan(5.0 * minutes * arcMinute);
    EXPECT_NEAR(E::ESize[line], expected, 0.02) << "line " << line;
    // Sizes fall strictly as the values rise, so climbing the chart always makes the E smaller.
    if (line > 0) {
      EXPECT_LT(E::ESize[line], E::ESize[line - 1]);
    }
  }
}

// The art faces right at 0 degrees and the rotation is clockwise on a screen whose y grows
// downwards; each direction index must turn the gap the way its name says.
TEST(ChartTest, DirectionAnglesTurnTheGapTheNamedWay) {
  struct Row {
    int direction;
    int dx, dy;  // screen axes, y downwards
  };
  const Row rows[] = {{0, 1, 0}, {1, 0, 1},  {2, -1, 0},  {3, 0, -1},
                      {4, 1, 1}, {5, -1, 1}, {6, -1, -1}, {7, 1, -1}};
  for (const Row& row : rows) {
    const double radians = E::Angle(row.direction) * M_PI / 180.0;
    const double length = std::hypot(row.dx, row.dy);
    EXPECT_NEAR(std::cos(radians), row.dx / length, 1e-9) << "direction " << row.direction;
    EXPECT_NEAR(std::sin(radians), row.dy / length, 1e-9) << "direction " << row.direction;
  }
}

TEST(ChartTest, DistancesHaveOneLabelAndFactorEach) {
  struct Row {
    distanceE distance;
    const char* label;
    float magnification;
  };
  const Row rows[] = {{distanceE::D0, "50cm", 0.1f},
                      {distanceE::D1, "1m", 0.2f},
                      {distanceE::D2, "2m", 0.4f},
                      {distanceE::D3, "3m", 0.6f}};
  for (const Row& row : rows) {
    TestingInfo info;
    info.distance = row.distance;
    ApplyDistance(info);
    EXPECT_EQ(DistanceLabel(row.distance), row.label);
    EXPECT_FLOAT_EQ(info.magnification, row.magnification) << row.label;
  }

  // An unknown choice has no label and leaves the factor alone.
  for (int value : {-1, 4, 9}) {
    TestingInfo info;
    info.distance = static_cast<distanceE>(value);
    info.magnification = 0.25f;
    ApplyDistance(info);
    EXPECT_EQ(DistanceLabel(info.distance), "");
    EXPECT_FALSE(DistanceMagnification(info.distance).has_value());
    EXPECT_FLOAT_EQ(info.magnification, 0.25f);
  }
}

}  // namespace
}  // namespace acuity
