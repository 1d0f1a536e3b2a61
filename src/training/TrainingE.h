// What the tumbling-E training games share on screen: the E's side at true physical size (the
// acuity test's sizing rule at the training magnification) and the answer a swipe gives.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/Picture.h"
#include "input/GestureState.h"

namespace training {

// Side in UI units of the E of size index `sizeIndex` (0 the largest .. 13), from the host's
// screen facts and the UI root's scale.
float TrainingESide(std::int32_t sizeIndex);

// The E of size index `sizeIndex` drawn in screen pixels at that size, turned `degrees`
// clockwise, on its white square: the acuity test's exact optotype.
std::shared_ptr<const gui::Picture> TrainingEPicture(std::int32_t sizeIndex, double degrees);

// The direction index a swipe answers (0 right, 1 down, 2 left, 3 up); -2 for anything else,
// which is ignored.
std::int32_t AnswerOf(input::GestureState state);
inline constexpr std::int32_t kIgnored = -2;

}  // namespace training
