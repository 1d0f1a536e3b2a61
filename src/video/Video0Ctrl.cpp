/*
 * Chains play0, ten rounds of play1 and play2, with no page changes.
 */
#include "video/Video0Ctrl.h"

namespace video {

const std::vector<LessonStep>& Video0Ctrl::Steps() {
  static const std::vector<LessonStep> steps = {{"play0"}, {"play1", 10}, {"play2"}};
  return steps;
}

void Video0Ctrl::SelectPage(int) {}

}  // namespace video
