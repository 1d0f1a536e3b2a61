// The rules of the contrast test, apart from its screens: the pictures and turns a run draws
// from, how an answer is judged, the countdown's text and the result page.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ContrastTest {

// One picture as shown: its package item address and its turn in degrees (0, -45 or 45;
// positive turns clockwise).
struct LevelInfo {
  std::string url;
  int rot = 0;
  bool operator==(const LevelInfo&) const = default;
};

constexpr int levelNum = 8;           // test pictures db_pic1 .. db_pic8
constexpr int answersPerRun = 12;     // a run ends after this many answers
constexpr int countdownSeconds = 15;  // each picture's countdown starts here
constexpr int noAnswer = -1;          // the don't-know button and a time-out

// The 24 records of a run before they are shuffled: every picture upright, turned left and
// turned right, in that order; `urlOf(i)` gives the address of picture i (1..8).
std::vector<LevelInfo> AllLevels(const std::function<std::string(int)>& urlOf);
// Whether an answer misses the shown turn; not answering always does.
bool IsWrong(int answered, int shown);
// The log line of one answer.
std::string AnswerLog(int answered, int shown);
// The countdown's label for a count of seconds 0..15: "00:15" .. "00:00".
std::string TimerText(int count);
// Page of the result's controller c1: 0 with no wrong answer, 1 otherwise.
int ResultPage(int failure);

}  // namespace ContrastTest
