// What the set-up and result panels say about the test's precision: the rule's name and short
// description, the best line this display draws faithfully at a distance, and the note that an
// eye's result reached that line (its true acuity may be better).
#pragma once

#include <optional>
#include <string>

#include "acuity/TestingInfo.h"

namespace acuity {

// "快速检测" or "精确检测".
std::string RuleName(TestRule rule);
// One line under the choice saying how a line is passed.
std::string RuleDescription(TestRule rule);

// The highest line (0..13) drawn faithfully at `distance` on a display of `ydpi`, or -1 when not
// even line 0 is (or the distance is unknown).
int DistanceTopLine(distanceE distance, float ydpi);

// "本屏幕在此距离下最高可准确测到 4.9"; when not even the first line is faithful, a plea for a
// longer distance.
std::string LimitText(distanceE distance, float ydpi);

// When an eye's result reached the best faithful line of the test's distance (and the chart goes
// further), the note for the result panel: the true acuity may be better, with the longer distance
// to test at (or a sharper screen when no distance helps). Nothing otherwise.
std::optional<std::string> LimitReachedText(const TestingInfo& info, float ydpi);

}  // namespace acuity
