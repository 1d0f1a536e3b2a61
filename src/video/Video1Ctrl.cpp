/*
 * Provides the lesson's three steps; choosing a page has no effect here.
 */
#include "video/Video1Ctrl.h"

namespace video {

const std::vector<LessonStep>& Video1Ctrl::Steps() {
  static const std::vector<LessonStep> steps = {{"play0"}, {"play1", 5}, {"play2"}};
  return steps;
}

void Video1Ctrl::SelectPage(int) {}

}  // namespace video
