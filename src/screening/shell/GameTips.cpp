/*
 * Turns a run's result into its badge and tip line through one ladder of upper limits, and builds
 * the badge's loader address from that choice.
 */
#include "screening/shell/GameTips.h"

namespace screening {

// Each limit is exclusive and the first match wins, so 10 falls through to lv3 and a negative
// result lands in lv1.
ResultLook ResultLookFor(std::int32_t level) {
  if (level < 5) return {"game_test_lv1", "你的颜色辨别能力貌似有异常哦."};
  if (level < 10) return {"game_test_lv2", "你的颜色辨别能力较弱,注意保养眼睛."};
  if (level < 20) return {"game_test_lv3", "你的颜色辨别能力不错哦,注意保持."};
  if (level < 30) return {"game_test_lv4", "你拥有着比一般人更加出色的色感！"};
  return {"game_test_lv5", "你的眼睛有超出常人的色感."};
}

std::string BadgeUrl(const ResultLook& look) {
  return "ui://Game/" + look.badge;
}

}  // namespace screening
