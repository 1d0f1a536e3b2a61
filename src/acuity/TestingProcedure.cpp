/*
 * Runs the test as a state machine over `page`: Ok() leaves an instruction page and starts an eye,
 * and Answer() scores a direction against testAngle, then lets info.rule decide whether to repeat
 * the line, climb or end the eye. Both rules change lines through StartVisionTest() and finish in
 * EndEye(), which stores the result and advances the page. Answers given before Ok() has started
 * an eye are ignored.
 */
#include "acuity/TestingProcedure.h"

#include <algorithm>
#include <memory>
#include <random>
#include <stdexcept>
#include <utility>

#include "acuity/Distance.h"
#include "acuity/E.h"
#include "acuity/OptotypeSize.h"
#include "engine/Log.h"

namespace acuity {

// The returned function shares its generator with its copies through the shared_ptr, so copying
// the std::function continues one sequence instead of restarting it.
DirectionRandom SeededRandom(std::uint32_t seed) {
  auto generator = std::make_shared<std::mt19937>(seed);
  return [generator](int count) {
    std::uniform_int_distribution<int> pick(0, count - 1);
    return pick(*generator);
  };
}

std::optional<int> DirectionOfGesture(std::int32_t gestureState) {
  switch (gestureState) {
    case 1:
      return 3;  // Up
    case 2:
      return 1;  // Down
    case 3:
      return 0;  // Right
    case 4:
      return 2;  // Left
    case 5:
      return 7;  // UpRight
    case 6:
      return 6;  // UpLeft
    case 7:
      return 4;  // DownRight
    case 8:
      return 5;  // DownLeft
    default:
      return std::nullopt;
  }
}

std::string GlassesText(glassesE glasses) {
  return glasses == glassesE::Y ? "佩戴眼镜" : "裸眼(不佩戴眼镜)";
}

std::string GlassesWord(glassesE glasses) {
  return glasses == glassesE::Y ? "纠正" : "裸眼";
}

std::string ChartTitle(modeE mode) {
  return mode == modeE::C ? "C字视力表" : "E字视力表";
}

std::string OptotypeItem(modeE mode) {
  return mode == modeE::C ? "eyetest_text_c" : "eyetest_text_e";
}

TestingProcedure::TestingProcedure(TestingInfo info, DirectionRandom random)
    : info(info), random(std::move(random)) {
  // `this->` is needed: the parameter of the same name hides the member and has already been moved
  // from.
  if (!this->random) throw std::invalid_argument("the testing procedure needs a random generator");
  ApplyDistance(this->info);
}

bool TestingProcedure::Ok() {
  if (page != kPageBeforeRight && page != kPageBeforeLeft) return false;
  ++page;
  BeginEye();
  return true;
}

void TestingProcedure::BeginEye() {
  // Only the state of the line is reset. testAngle carries over, so the left eye's first optotype
  // never faces the way the right eye's last one did.
  checkedCorrectly = 0;
  lineRight = lineWrong = 0;
  StartVisionTest(0);
}

TestingProcedure::Outcome TestingProcedure::Answer(int direction) {
  if (!EyeUnderTest()) return Outcome::Ignored;
  // An eye can also end inside StartVisionTest(), after a right answer on the top line, where the
  // rule still returns NextLine. Comparing the page afterwards turns that into EyeEnded or
  // Finished.
  const int pageBefore = page;
  const bool right = direction == testAngle;
  lastAnswerRight = right;
  if (right) {
    ++(RightEyePage() ? correctRightNum : correctLeftNum);
    engine::Log::Info("正确");
  } else {
    ++(RightEyePage() ? errorRightNum : errorLeftNum);
    engine::Log::Info(direction == kCantSee ? "视力封顶" : "错误");
  }
  Outcome outcome = info.rule == TestRule::Careful ? CarefulAnswer(right) : QuickAnswer(right);
  if (page != pageBefore) outcome = Finished() ? Outcome::Finished : Outcome::EyeEnded;
  return outcome;
}

TestingProcedure::Outcome TestingProcedure::QuickAnswer(bool right) {
  if (right) {
    ++testVision;
    StartVisionTest(testVision);
    checkedCorrectly = 0;
    return Outcome::NextLine;
  }
  if (checkedCorrectly == 0) {
    checkedCorrectly = 1;
    StartVisionTest(testVision);
    return Outcome::SameLine;
  }
  EndEye(std::max(testVision - 1, 0));
  return Outcome::EyeEnded;
}

// Five optotypes a line, passed at three right: the line is decided as soon as three answers are
// right or three are wrong, which is the same decision the fifth answer would give.
TestingProcedure::Outcome TestingProcedure::CarefulAnswer(bool right) {
  ++(right ? lineRight : lineWrong);
  if (lineRight >= kCarefulPass) {
    lineRight = lineWrong = 0;
    ++testVision;
    StartVisionTest(testVision);
    return Outcome::NextLine;
  }
  // 5 - 3 = 2 misses are still allowed, so the third ends the eye; at two right and two wrong the
  // fifth answer decides.
  if (lineWrong > kCarefulPerLine - kCarefulPass) {
    EndEye(std::max(testVision - 1, 0));
    return Outcome::EyeEnded;
  }
  StartVisionTest(testVision);
  return Outcome::SameLine;
}

void TestingProcedure::StartVisionTest(int line) {
  if (line > E::kTopLine) {
    engine::Log::Info("视力封顶");
    // The callers have already raised testVision past the top line; EndEye() sets it back to
    // kTopLine.
    EndEye(E::kTopLine);
    return;
  }
  testVision = line;
  testAngle = DrawDirection();
}

int TestingProcedure::DrawDirection() {
  const int count = info.mode == modeE::C ? 8 : 4;
  int direction;
  // Draws again until the direction differs from the one on screen, so the generator must not keep
  // returning a single value.
  do {
    direction = random(count);
    if (direction < 0 || direction >= count) {
      throw std::out_of_range("random generator gave " + std::to_string(direction) +
                              " outside 0.." + std::to_string(count - 1));
    }
  } while (direction == testAngle);
  return direction;
}

void TestingProcedure::EndEye(int result) {
  (RightEyePage() ? info.right : info.left) = result;
  testVision = result;
  ++page;
}

int TestingProcedure::Rotation() const {
  return E::Angle(testAngle);
}

std::string TestingProcedure::Degree() const {
  return E::DegreeText(testVision);
}

float TestingProcedure::OptotypeMillimetres() const {
  return acuity::OptotypeMillimetres(testVision, info.magnification);
}

std::string TestingProcedure::DistanceText() const {
  return DistanceLabel(info.distance);
}

TipsCounts TestingProcedure::Tips() const {
  if (RightEyePage()) return {correctRightNum, errorRightNum};
  return {correctLeftNum, errorLeftNum};
}

TestOverInfo TestingProcedure::OverInfo() const {
  // The order follows TestOverInfo's fields, left before right; swapped counters would still
  // compile.
  return {correctLeftNum, errorLeftNum, correctRightNum, errorRightNum, info};
}

}  // namespace acuity
