/*
 * Builds the pool of pictures and turns for a run, and judges, logs and words its answers without
 * touching a screen.
 */
#include "screening/contrast/ContrastRules.h"

#include <cstdio>

namespace ContrastTest {

// The address is looked up once per picture and shared by its three records, so 8 pictures give
// 24.
std::vector<LevelInfo> AllLevels(const std::function<std::string(int)>& urlOf) {
  std::vector<LevelInfo> out;
  for (int i = 1; i <= levelNum; ++i) {
    const std::string url = urlOf(i);
    out.push_back({url, 0});
    out.push_back({url, -45});
    out.push_back({url, 45});
  }
  return out;
}

bool IsWrong(int answered, int shown) {
  return answered == noAnswer || answered != shown;
}

std::string AnswerLog(int answered, int shown) {
  return "旋转角度" + std::to_string(answered) + " 正确角度为" + std::to_string(shown) +
         " 选择的角度为“" + (answered == shown ? "正确" : "错误") + "”";
}

// A negative count is shown as "00:00"; 7 gives "00:07".
std::string TimerText(int count) {
  if (count < 0) count = 0;
  char text[16];
  std::snprintf(text, sizeof text, "00:%02d", count);
  return text;
}

int ResultPage(int failure) {
  return failure > 0 ? 1 : 0;
}

}  // namespace ContrastTest
