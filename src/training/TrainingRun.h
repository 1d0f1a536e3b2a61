// The rules of one Training run, without a screen: three stages of tumbling E's that end after
// 16, 21 and 31 answers or 61 seconds, sizes that follow the answers, and the stage clock. The
// play screen shows what the callbacks report.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace training {

class TrainingRun {
 public:
  static constexpr std::int32_t timeMax = 60;
  static constexpr std::int32_t kStages = 3;
  static constexpr std::array<std::int32_t, kStages> kStageAnswers = {16, 21, 31};
  static constexpr std::int32_t kLastSize = 13;

  std::int32_t time = timeMax;
  std::int32_t fraction = 0;
  std::int32_t level = 0;
  std::int32_t testAngle = 0;
  std::int32_t testVision = 0;
  std::int32_t checkedCorrectly = 0;
  // The page of the stage controller: 0, 1 or 2.
  std::int32_t stage = 0;
  bool over = false;

  // A new E is to be shown (size testVision, direction testAngle).
  std::function<void()> onShow;
  // The next stage begins (before its first E is shown).
  std::function<void()> onStage;
  // The run is over; fraction is its result.
  std::function<void()> onOver;

  // Starts the run: the largest E of stage 1.
  void Start();
  void StartVisionTest(std::int32_t vision);
  // An answer: the direction index 0..3 (anything else is wrong).
  void CheckVisionTest(std::int32_t angle);
  void LevelUp();
  // One step of the stage clock; true when the clock's labels show `time` afterwards.
  bool TimeLess();
};

}  // namespace training
