/*
 * Keeps the state of a staged direction test that answers and clock ticks drive. Each answer leads
 * back to StartVisionTest, which shows the next direction or, once the stage has its answers,
 * calls LevelUp. When over is set, these methods do nothing.
 */
#include "training/TrainingRun.h"

#include <algorithm>

#include "engine/Random.h"

namespace training {

void TrainingRun::Start() {
  fraction = 0;
  level = 0;
  time = timeMax;
  StartVisionTest(0);
}

void TrainingRun::StartVisionTest(std::int32_t vision) {
  if (over) return;
  testVision = std::clamp(vision, 0, kLastSize);
  // In stage 0 the 16th answer makes level 16, so no 17th direction is shown.
  if (level >= kStageAnswers[static_cast<std::size_t>(stage)]) {
    LevelUp();
    return;
  }
  std::int32_t next = testAngle;
  while (next == testAngle) next = engine::Random::Range(0, 4);
  testAngle = next;
  if (onShow) onShow();
}

void TrainingRun::CheckVisionTest(std::int32_t angle) {
  if (over) return;
  ++level;
  if (angle == testAngle) {
    checkedCorrectly = 0;
    ++fraction;
    StartVisionTest(testVision + 1);
  } else {
    ++checkedCorrectly;
    // The first miss keeps the size; a second in a row steps back, such as 5 to 4.
    if (checkedCorrectly >= 2 && testVision >= 1) --testVision;
    StartVisionTest(testVision);
  }
}

void TrainingRun::LevelUp() {
  if (over) return;
  if (stage >= kStages - 1) {
    over = true;
    if (onOver) onOver();
    return;
  }
  checkedCorrectly = 0;
  level = 0;
  time = timeMax;
  ++stage;
  if (onStage) onStage();
  StartVisionTest(0);
}

bool TrainingRun::TimeLess() {
  if (over) return false;
  // Tests the value before the decrement: from 60, the 61st call finds 0 and ends the stage.
  const std::int32_t t = time;
  --time;
  if (t <= 0) {
    LevelUp();
    return false;
  }
  return true;
}

}  // namespace training
