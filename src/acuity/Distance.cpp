/*
 * Looks up a viewing distance's label and size factor in one table, so both always come from the
 * same row.
 */
#include "acuity/Distance.h"

#include <array>

namespace acuity {

namespace {

struct DistanceRow {
  const char* label;
  float magnification;
};

// The row index is the numeric value of distanceE, so rows must keep the enum's order.
constexpr std::array<DistanceRow, 4> kDistances = {{
    {"50cm", 0.1f},
    {"1m", 0.2f},
    {"2m", 0.4f},
    {"3m", 0.6f},
}};

// Checks the range before indexing, since a cast can put any number into the enum; callers must
// handle nullptr.
const DistanceRow* Find(distanceE distance) {
  auto value = static_cast<std::int32_t>(distance);
  if (value < 0 || value >= static_cast<std::int32_t>(kDistances.size())) return nullptr;
  return &kDistances[value];
}

}  // namespace

std::string DistanceLabel(distanceE distance) {
  const DistanceRow* row = Find(distance);
  return row ? row->label : "";
}

std::optional<float> DistanceMagnification(distanceE distance) {
  const DistanceRow* row = Find(distance);
  if (!row) return std::nullopt;
  return row->magnification;
}

void ApplyDistance(TestingInfo& info) {
  if (auto factor = DistanceMagnification(info.distance)) info.magnification = *factor;
}

}  // namespace acuity
