/*
 * Builds the Chinese texts about how far a display can be relied on at a viewing distance.
 * DistanceTopLine supplies the line that both LimitText and LimitReachedText work from, with -1
 * meaning that no line can be named.
 */
#include "acuity/DisplayLimit.h"

#include "acuity/Distance.h"
#include "acuity/E.h"
#include "acuity/OptotypeSize.h"

namespace acuity {

std::string RuleName(TestRule rule) {
  return rule == TestRule::Careful ? "精确检测" : "快速检测";
}

std::string RuleDescription(TestRule rule) {
  return rule == TestRule::Careful ? "每行看五个，答对三个才过，更准，时间更长"
                                   : "每行答对一次就过，连续答错两次结束";
}

int DistanceTopLine(distanceE distance, float ydpi) {
  const auto factor = DistanceMagnification(distance);
  // Written as a negation so that a NaN density is refused along with zero and negative ones.
  if (!factor || !(ydpi > 0)) return -1;
  return FaithfulTopLine(*factor, ydpi);
}

std::string LimitText(distanceE distance, float ydpi) {
  const int top = DistanceTopLine(distance, ydpi);
  if (top < 0) return "本屏幕在此距离下画不准任何一行，请选更远的距离";
  return "本屏幕在此距离下最高可准确测到 " + E::GetNore(top);
}

std::optional<std::string> LimitReachedText(const TestingInfo& info, float ydpi) {
  const int top = DistanceTopLine(info.distance, ydpi);
  // At the chart's last line the chart itself, not the display, is the limit.
  if (top < 0 || top >= E::kTopLine) return std::nullopt;
  // top is at least 0 here, so an eye with a negative line never counts as having reached it.
  const bool right = info.right >= top;
  const bool left = info.left >= top;
  if (!right && !left) return std::nullopt;
  const std::string eyes = right && left ? "双眼" : right ? "右眼" : "左眼";
  std::string text = eyes + "已达到本屏幕在 " + DistanceLabel(info.distance) +
                     " 能准确测到的最高一行 " + E::GetNore(top) + "，实际视力可能更好，";
  // Picks the nearest longer distance that gains a line: after a 1m test, 2m is tried before 3m.
  // At 3m the loop doesn't run and the sharper screen is advised.
  for (int d = static_cast<int>(info.distance) + 1; d <= static_cast<int>(distanceE::D3); ++d) {
    const auto longer = static_cast<distanceE>(d);
    if (DistanceTopLine(longer, ydpi) > top)
      return text + "建议换到 " + DistanceLabel(longer) + " 再测一次";
  }
  return text + "建议换一块更清晰的屏幕再测";
}

}  // namespace acuity
