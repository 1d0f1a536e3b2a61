#include "training/Scoring.h"

namespace training {

std::int32_t ScoreOf(std::int32_t answers) {
  // Both factors are floats so that the product is rounded to single precision, as the stored
  // scores have always been: 10 answers give 33 (not 32.99...), hence 34.
  const float product = static_cast<float>(answers) * 3.3f;
  return static_cast<std::int32_t>(product) + 1;
}

std::string_view TrainingBadge(std::int32_t score) {
  if (score <= 9) return "game_test_lv1";
  if (score <= 29) return "game_test_lv2";
  if (score <= 69) return "game_test_lv3";
  if (score <= 89) return "game_test_lv4";
  return "game_test_lv5";
}

Grade PostponeGrade(std::int32_t score) {
  if (score <= 19) return {"C", "4.0-4.2"};
  if (score <= 39) return {"B-", "4.1-4.3"};
  if (score <= 59) return {"B", "4.2-4.5"};
  if (score <= 79) return {"B+", "4.4-4.7"};
  if (score <= 99) return {"A-", "4.6-4.9"};
  if (score <= 119) return {"A", "4.8-5.1"};
  return {"A+", "5.0-5.3"};
}

}  // namespace training
