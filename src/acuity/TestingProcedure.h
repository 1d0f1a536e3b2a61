// The eye-by-eye acuity procedure the testing panel drives: right eye first, climbing the chart
// from line 0, one correct answer passes a line, two misses in a row end the eye with the line
// below. The panel only shows what this model says and forwards buttons and swipes to it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "acuity/TestingInfo.h"
#include "engine/Random.h"

namespace acuity {

// Draws a whole number uniformly from 0 to count - 1.
using DirectionRandom = std::function<int(int count)>;

// The program's own generator (seeded once for the run), for the testing panel.
inline DirectionRandom EngineRandom() {
  return [](int count) { return engine::Random::Range(0, count); };
}

// A generator of the standard library seeded with `seed`: repeatable draws for tests.
DirectionRandom SeededRandom(std::uint32_t seed);

// The direction index a swipe answers, from the gesture detector's 32-bit state (Up 1, Down 2,
// Right 3, Left 4, UpRight 5, UpLeft 6, DownRight 7, DownLeft 8). `Null` (0) and unknown values
// are no answer.
std::optional<int> DirectionOfGesture(std::int32_t gestureState);

// Texts of the testing panel that depend only on the set-up answers.
std::string GlassesText(glassesE glasses);  // "佩戴眼镜" or "裸眼(不佩戴眼镜)"
std::string GlassesWord(glassesE glasses);  // "纠正" or "裸眼"
std::string ChartTitle(modeE mode);         // "E字视力表" or "C字视力表"
std::string OptotypeItem(modeE mode);       // the package item: "eyetest_text_e" or "_c"

// The counters the tips line shows: the current eye's correct and wrong answers.
struct TipsCounts {
  std::int32_t success = 0;
  std::int32_t error = 0;
  bool operator==(const TipsCounts&) const = default;
};

class TestingProcedure {
 public:
  // Pages of the panel's `process` controller.
  static constexpr int kPageBeforeRight = 0;
  static constexpr int kPageRight = 1;
  static constexpr int kPageBeforeLeft = 2;
  static constexpr int kPageLeft = 3;
  static constexpr int kPageDone = 4;

  // The can't-see button's answer: it matches no direction.
  static constexpr int kCantSee = -1;

  // The careful rule: optotypes per line and the right answers that pass it.
  static constexpr int kCarefulPerLine = 5;
  static constexpr int kCarefulPass = 3;

  enum class Outcome {
    Ignored,   // no eye under test: the answer was not counted
    SameLine,  // the line is shown again facing a new way (quick: after a first miss; careful:
               // while the line is undecided)
    NextLine,  // correct: the next line is shown
    EyeEnded,  // the right eye is done; the instructions for the left eye are shown
    Finished,  // both eyes are done: the result panel opens with OverInfo()
  };

  // Copies the set-up answers and sets the size factor from the distance. All counters start at
  // zero, the page is 0 and the direction on screen counts as right (so the first optotype never
  // faces right).
  TestingProcedure(TestingInfo info, DirectionRandom random);

  // The OK button of an instruction page: moves to the next page and starts that eye at line 0.
  // On any other page it does nothing and answers false, so a stray press can never skip an eye.
  bool Ok();

  // An answered direction (0..7, or kCantSee). Counted only while an eye is under test.
  Outcome Answer(int direction);
  Outcome CantSee() { return Answer(kCantSee); }

  int Page() const { return page; }
  bool EyeUnderTest() const { return page == kPageRight || page == kPageLeft; }
  bool Finished() const { return page >= kPageDone; }

  // Whether the gesture detector should report diagonals: only the C chart opens eight ways.
  bool AllowsDiagonals() const { return info.mode == modeE::C; }

  const TestingInfo& Info() const { return info; }
  std::string DistanceText() const;  // the label for the distance templates

  // What is on screen while an eye is under test.
  int TestVision() const { return testVision; }
  int TestAngle() const { return testAngle; }
  int Rotation() const;               // degrees, clockwise on screen
  std::string Degree() const;         // e.g. "4.6/0.4"
  float OptotypeMillimetres() const;  // magnification x ESize of the line on screen
  int CheckedCorrectly() const { return checkedCorrectly; }
  // Whether the last counted answer was right (for the tick or cross after it).
  bool LastAnswerRight() const { return lastAnswerRight; }
  // The careful rule's answers on the line on screen.
  int LineRight() const { return lineRight; }
  int LineWrong() const { return lineWrong; }

  // The tips line: the counters of the eye the current page belongs to (page 1 the right eye,
  // every other page the left eye).
  TipsCounts Tips() const;

  std::int32_t CorrectRight() const { return correctRightNum; }
  std::int32_t ErrorRight() const { return errorRightNum; }
  std::int32_t CorrectLeft() const { return correctLeftNum; }
  std::int32_t ErrorLeft() const { return errorLeftNum; }

  // The counts and results handed to the result panel.
  TestOverInfo OverInfo() const;

 private:
  bool RightEyePage() const { return page == kPageRight; }
  void BeginEye();
  // Shows line `line`; past the top line the eye ends with 13.
  void StartVisionTest(int line);
  void EndEye(int result);
  int DrawDirection();
  Outcome QuickAnswer(bool right);
  Outcome CarefulAnswer(bool right);

  TestingInfo info;
  DirectionRandom random;
  int page = kPageBeforeRight;
  int testAngle = 0;
  int testVision = 0;
  int checkedCorrectly = 0;
  bool lastAnswerRight = false;
  int lineRight = 0;
  int lineWrong = 0;
  std::int32_t correctLeftNum = 0;
  std::int32_t errorLeftNum = 0;
  std::int32_t correctRightNum = 0;
  std::int32_t errorRightNum = 0;
};

}  // namespace acuity
