// The rules of the colour-blindness test, apart from its screens: the ten plates, the answer
// buttons of a plate, and the result page.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace ColorBlindness {

// [picture number, the plate's number, three other numbers offered].
using Plate = std::array<int, 5>;
extern const std::array<Plate, 10> levels;

constexpr int platesPerRun = 5;
inline const std::string kCannotSee = "看不清";

struct PlateButtons {
  std::vector<std::string> titles;  // four numbers, then "看不清"
  int trueIndex = 0;                // the position of the plate's number
};
// The buttons of `plate` for `order`, a permutation of 1..4 (1 is the plate's number, 2..4 the
// others): position k shows the plate's value at order[k].
PlateButtons MakeButtons(const Plate& plate, const std::vector<int>& order);
// Whether a click at button position `clicked` misses the plate.
bool IsMiss(int clicked, int trueIndex);
// Page of the result's controller c1: 0 with fewer than two misses, 1 otherwise.
int ResultPage(int misses);

}  // namespace ColorBlindness
