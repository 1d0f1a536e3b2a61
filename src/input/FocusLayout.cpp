/*
 * Turns places into focus rows: the empty ones are dropped, the rest sorted by vertical centre,
 * and that run is cut into rows, each then ordered from the left.
 */
#include "input/FocusLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace input {

std::vector<std::vector<int>> RowsByPlace(const std::vector<FocusRect>& places) {
  std::vector<int> order;
  for (int i = 0; i < static_cast<int>(places.size()); ++i)
    if (places[i].width > 0 && places[i].height > 0) order.push_back(i);
  auto centreY = [&](int i) { return places[i].y + places[i].height / 2; };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (centreY(a) != centreY(b)) return centreY(a) < centreY(b);
    return places[a].x < places[b].x;
  });
  std::vector<std::vector<int>> rows;
  int anchor = -1;
  for (int i : order) {
    // Measured from the row's first place, so small steps down cannot chain: with heights of 100,
    // centres 50 and 90 share a row, but 130 starts another.
    const bool joins = anchor >= 0 && std::fabs(centreY(i) - centreY(anchor)) <=
                                          0.5f * std::min(places[i].height, places[anchor].height);
    if (!joins) {
      rows.emplace_back();
      anchor = i;
    }
    rows.back().push_back(i);
  }
  for (auto& row : rows)
    std::stable_sort(row.begin(), row.end(),
                     [&](int a, int b) { return places[a].x < places[b].x; });
  return rows;
}

}  // namespace input
