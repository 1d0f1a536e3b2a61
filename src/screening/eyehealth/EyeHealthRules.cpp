/*
 * Turns the questionnaire's answers into three running scores and then into one sentence. The
 * titles and answers tables are indexed by the same 0-based question number, and Score picks its
 * rule by that number, so a question that is moved or added needs all three changed together. The
 * scores themselves live with the caller and are passed in.
 */
#include "screening/eyehealth/EyeHealthRules.h"

namespace EyeHealth {
namespace {

// A word's index is the points it scores, 0 to 3, so the order matters. The answers table copies
// this list during initialisation, so the list must stay defined above it.
const std::vector<std::string> kFrequency = {"从不", "有时", "经常", "频繁"};
const std::vector<std::string> kDial = {"各向线条粗细均匀", "某一线条黑而清晰", "只能辨清黑色视标"};

}  // namespace

const std::array<std::string, questionCount> titles = {
    "你看到了什么?",
    "你看到了什么?",
    "阅读或近距离工作时,你是否觉得眼部疲劳或不适?",
    "阅读或近距离工作时，你是否头痛？",
    "阅读或近距离工作时，你是否觉得易困乏？",
    "阅读或近距离工作时，你的注意力是否不集中？",
    "你是否对记住读过的东西感到困难？",
    "阅读或近距离工作时，你是否出现双影？",
    "阅读或近距离工作时，你是否觉得文字移动、跳动或字在线面上漂浮？",
    "你是否觉得你的阅读速度慢？",
    "阅读或近距离工作时，你是否觉得眼痛、眼酸？",
    "阅读或近距离工作时，你是否有一种眼球“脱出”感？",
    "阅读或近距离工作时，你是否出现视物模糊？",
    "阅读或近距离工作时，你是否出现“串行”？",
    "阅读或近距离工作时，你是否不得不重复读一行？",
    "你是否回避阅读或近距离工作？",
    "你是否从视远转到视近或视近转到视远聚集困难？",
    "你看到了什么？",
    "你看到了什么？",
    "你看到的数字是什么？",
    "先遮住左眼，单眼平视屏幕，请问你的右眼看到了什么？",
    "遮住右眼，单眼平视屏幕，请问你的左眼看到了什么？",
};

// Question 2's hybrid picture joins a cat's fine detail to an owl's coarse form: the second
// answer, the figure left when fine detail is lost, scores as the fatigue answer.
const std::array<std::vector<std::string>, questionCount> answers = {
    std::vector<std::string>{"一个带眼镜，齐耳短发的女人", "只看到竖条"},
    std::vector<std::string>{"一只小猫", "一只猫头鹰"},
    kFrequency,
    kFrequency,
    kFrequency,
    kFrequency,
    kFrequency,
    kFrequency,
    kFrequency,
    kFrequency,
    kFrequency,
    kFrequency,
    kFrequency,
    kFrequency,
    kFrequency,
    kFrequency,
    kFrequency,
    std::vector<std::string>{"牛", "鹿"},
    std::vector<std::string>{"4", "5", "6"},
    std::vector<std::string>{"6", "2", "26"},
    kDial,
    kDial,
};

void Score(Scores& s, int level, int i) {
  if (level == 0 || level == 1) {
    if (i == 1) s.fatigueLevel += 3;
  } else if (level >= 2 && level <= 16) {
    s.fatigueLevel += i;
  } else if (level == 17) {
    if (i == 1) s.colorBlindnessLevel += 1;
  } else if (level == 18) {
    if (i != 1) s.colorBlindnessLevel += 1;  // not "5"
  } else if (level == 19) {
    if (i != 2) s.colorBlindnessLevel += 1;  // not "26"
  } else if (level == 20) {
    // Assigned, not added, so the right eye must be answered before the left: right 2, then left
    // 1, gives 2 + 1 * 16 = 18.
    s.eyesType = i;
  } else if (level == 21) {
    s.eyesType += i * 16;
  }
}

ListLayout LayoutFor(int answerCount) {
  if (answerCount == 4) return {2, 2};
  if (answerCount == 3) return {1, 3};
  return {1, 2};
}

int ListHeight(int lines, int lineGap) {
  // Gaps lie only between rows: 2 rows with a gap of 10 make 130 * 2 + 10 = 270.
  return h * lines + lineGap * (lines - 1);
}

std::string TipsText(const Scores& s) {
  std::string text;
  // Up to 9 is mild, 10 to 19 moderate, 20 and over severe; the highest total is 2 * 3 + 15 * 3 =
  // 51.
  if (s.fatigueLevel <= 9)
    text = "存在视疲劳症状较轻";
  else if (s.fatigueLevel >= 20)
    text = "存在视疲劳症状严重";
  else
    text = "存在视疲劳症状中度";
  // Three wrong answers give the total remark, one or two the red-green one, none no remark.
  if (s.colorBlindnessLevel == 3)
    text += ",完全色盲色弱";
  else if (s.colorBlindnessLevel >= 1)
    text += ",红绿色盲";
  // A stored 18 splits back into left 1 and right 2; an answer of 0 adds no remark for that eye.
  const int left = s.eyesType >> 4, right = s.eyesType % 4;
  if (left == 1) text += ",左眼散光";
  if (left == 2) text += ",左眼近视";
  if (right == 1) text += ",右眼散光";
  if (right == 2) text += ",右眼近视";
  return text;
}

}  // namespace EyeHealth
