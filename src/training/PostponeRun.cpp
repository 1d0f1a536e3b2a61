/*
 * Keeps score, clock, direction and size for one run and reports through callbacks. Each answer is
 * scored, announced and followed at once by the next E, until the clock ends the run and later
 * answers are ignored.
 */
#include "training/PostponeRun.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Random.h"

namespace training {

PostponeRun::PostponeRun(std::int32_t v) : variant(v) {
  if (v < 0 || v > 2) throw std::out_of_range("Postpone variant " + std::to_string(v));
}

void PostponeRun::Start() {
  fraction = 0;
  error = 0;
  time = timeMax;
  over = false;
  StartVisionTest(0);
}

void PostponeRun::StartVisionTest(std::int32_t vision) {
  if (over) return;
  // Right answers raise the index and wrong ones lower it; at 0 or 13 it stays put.
  testVision = std::clamp(vision, 0, kLastSize);
  std::int32_t next = testAngle;
  while (next == testAngle) next = engine::Random::Range(0, 4);
  testAngle = next;
  if (variant == 2)
    shownSize = 0;
  else if (variant == 1)
    shownSize = engine::Random::Range(0, kLastSize + 1);
  else
    shownSize = testVision;
  if (onShow) onShow();
}

void PostponeRun::CheckVisionTest(std::int32_t angle) {
  if (over) return;
  const bool right = angle == testAngle;
  if (right)
    ++fraction;
  else
    ++error;
  if (onAnswer) onAnswer(right);
  StartVisionTest(testVision + (right ? 1 : -1));
}

bool PostponeRun::TimeLess() {
  if (over) return false;
  const std::int32_t t = time;
  --time;
  // Zero is shown for one step before the end: from 180, the 180th call leaves 0 and the 181st
  // ends the run.
  if (t <= 0) {
    over = true;
    if (onOver) onOver();
    return false;
  }
  return true;
}

}  // namespace training
