/*
 * Provides the lesson's four steps; choosing a page has no effect here either.
 */
#include "video/Video2Ctrl.h"

namespace video {

const std::vector<LessonStep>& Video2Ctrl::Steps() {
  static const std::vector<LessonStep> steps = {
      {"play0"}, {"play1", 12}, {"play1_0", 12}, {"play2"}};
  return steps;
}

void Video2Ctrl::SelectPage(int) {}

}  // namespace video
