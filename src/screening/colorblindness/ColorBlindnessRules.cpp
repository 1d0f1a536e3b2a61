/*
 * Holds the plate table and judges answers by button position, not by number: MakeButtons notes
 * where the plate's number landed, and IsMiss compares the click with that place.
 */
#include "screening/colorblindness/ColorBlindnessRules.h"

namespace ColorBlindness {

const std::array<Plate, 10> levels = {{{1, 5, 3, 6, 8},
                                       {2, 8, 9, 0, 3},
                                       {3, 689, 806, 808, 606},
                                       {4, 85, 36, 38, 86},
                                       {5, 9, 0, 6, 8},
                                       {6, 8, 2, 6, 5},
                                       {7, 6, 5, 2, 8},
                                       {8, 5, 2, 6, 8},
                                       {9, 36, 38, 85, 86},
                                       {10, 806, 808, 606, 689}}};

// Plate {1, 5, 3, 6, 8} with order {3, 1, 4, 2} gives the titles 6, 5, 8, 3 and trueIndex 1.
PlateButtons MakeButtons(const Plate& plate, const std::vector<int>& order) {
  PlateButtons out;
  for (int k = 0; k < static_cast<int>(order.size()); ++k) {
    out.titles.push_back(std::to_string(plate[order[k]]));
    if (order[k] == 1) out.trueIndex = k;
  }
  out.titles.push_back(kCannotSee);
  return out;
}

// The last button sits at position 4 while trueIndex is 0 to 3, so "看不清" counts as a miss without
// a case of its own.
bool IsMiss(int clicked, int trueIndex) {
  return clicked != trueIndex;
}

int ResultPage(int misses) {
  return misses >= 2 ? 1 : 0;
}

}  // namespace ColorBlindness
