/*
 * Provides the lesson's three steps; choosing a page has no effect here.
 */
#include "video/Video5Ctrl.h"

namespace video {

const std::vector<LessonStep>& Video5Ctrl::Steps() {
  static const std::vector<LessonStep> steps = {{"play0"}, {"play1", 8}, {"play2"}};
  return steps;
}

void Video5Ctrl::SelectPage(int) {}

}  // namespace video
