// The rules of the eye-health questionnaire, apart from its screens: the 22 questions and their
// answers, how each answer scores, the answer list's layout and the closing sentence.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace EyeHealth {

constexpr int questionCount = 22;
constexpr int h = 130;  // the height of one answer row

extern const std::array<std::string, questionCount> titles;
extern const std::array<std::vector<std::string>, questionCount> answers;

struct Scores {
  int fatigueLevel = 0;
  int colorBlindnessLevel = 0;
  // Both eyes' answers to the dial: the right eye's answer plus the left eye's times 16.
  int eyesType = 0;
};

// Adds answer `i` (the clicked button's index) of question `level` (0-based) to the scores.
// The number plates of questions 19 and 20 count one each when the number read is not the one a
// normal observer reads ("5" and "26").
void Score(Scores& scores, int level, int i);

struct ListLayout {
  int columns = 1;
  int lines = 1;
};
// Four answers in 2 x 2, three in 1 x 3, two in 1 x 2.
ListLayout LayoutFor(int answerCount);
// The answer list's height for `lines` rows with `lineGap` between them.
int ListHeight(int lines, int lineGap);

// The closing sentence: the fatigue, then the colour remark, then the left eye, then the right.
std::string TipsText(const Scores& scores);

}  // namespace EyeHealth
