// The rules of one Postpone training, without a screen: three minutes of tumbling E's in one of
// three variants (a still E whose size follows the answers, an E of random size at a random place,
// a large pulsing E that glides), scored as right minus wrong answers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace training {

class PostponeRun {
 public:
  static constexpr std::int32_t timeMax = 180;
  static constexpr std::int32_t kLastSize = 13;
  // The best scores of the three variants.
  static constexpr std::array<std::string_view, 3> keyFractionLst = {
      "Postpone.GameOver.fraction0", "Postpone.GameOver.fraction1", "Postpone.GameOver.fraction2"};

  explicit PostponeRun(std::int32_t variant);

  std::int32_t variant = 0;
  std::int32_t time = timeMax;
  std::int32_t fraction = 0;
  std::int32_t error = 0;
  std::int32_t testAngle = 0;
  std::int32_t testVision = 0;
  // The size index the E is drawn at: testVision for variant 0, random for variant 1, the
  // largest for variant 2.
  std::int32_t shownSize = 0;
  bool over = false;

  // A new E is to be shown.
  std::function<void()> onShow;
  // The answer was right (true) or wrong; called before the next E is shown.
  std::function<void(bool)> onAnswer;
  std::function<void()> onOver;

  // Starts (or starts again): counts cleared, the clock full, the first E of size 0. The last
  // direction is kept, so the first E after a restart differs from the last one before it.
  void Start();
  void StartVisionTest(std::int32_t vision);
  // An answer: a direction index 0..3, or -1 for "can't see" (always wrong).
  void CheckVisionTest(std::int32_t angle);
  // One clock step; true when the labels show `time` afterwards.
  bool TimeLess();
  // The result handed to the result screen.
  std::int32_t Result() const { return fraction - error; }
};

}  // namespace training
