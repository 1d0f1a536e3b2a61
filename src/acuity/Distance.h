// The four viewing distances of the acuity test: each has one label (shown while testing and
// stored in the record) and one size factor, the distance divided by the chart's 5 m.
#pragma once

#include <optional>
#include <string>

#include "acuity/TestingInfo.h"

namespace acuity {

// "50cm", "1m", "2m", "3m"; "" for a value outside D0..D3.
std::string DistanceLabel(distanceE distance);

// 0.1, 0.2, 0.4, 0.6; nothing for a value outside D0..D3.
std::optional<float> DistanceMagnification(distanceE distance);

// Sets `magnification` from `distance`; an unknown distance leaves it as it was.
void ApplyDistance(TestingInfo& info);

}  // namespace acuity
