#include "acuity/TestResult.h"

namespace acuity {

std::string AdviceTips(std::int32_t right, std::int32_t left) {
  // Order matters: a weak sum wins over a single good eye (right 8, left 7 is "both").
  if (right + left < 16) return "双眼视力较差,请注意";
  if (left < 8) return "左眼视力较差,请注意";
  if (right > 7) return "视力不错,注意保持";
  return "右眼视力较差,请注意";
}

std::int32_t EyesValue(std::int32_t right, std::int32_t left) {
  return (right + left) / 2;
}

std::optional<std::size_t> CurrentUserPosition(std::int32_t index, std::size_t userCount) {
  if (index < 0 || static_cast<std::size_t>(index) >= userCount) return std::nullopt;
  return static_cast<std::size_t>(index);
}

}  // namespace acuity
