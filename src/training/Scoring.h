// The scores, badges and grades of the tumbling-E training games.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace training {

// Right answers (or, for Postpone, right minus wrong) turned into a score: the integer part,
// toward zero, of answers x 3.3 taken in single precision, plus 1. Negative answers give a
// negative score.
std::int32_t ScoreOf(std::int32_t answers);

// The badge picture of a Training score: game_test_lv1 (9 or less) .. game_test_lv5 (90 and more).
std::string_view TrainingBadge(std::int32_t score);

// The Postpone result: a grade letter and the acuity range it stands for.
struct Grade {
  std::string_view letter;
  std::string_view range;
};
Grade PostponeGrade(std::int32_t score);

}  // namespace training
