// What the result screens of the grid games show for a run: the badge and the tip line chosen by
// the run's own result (not the best).
#pragma once

#include <cstdint>
#include <string>

namespace screening {

struct ResultLook {
  std::string badge;  // package item of the package Game, "game_test_lv1" to "game_test_lv5"
  std::string tips;
};

// Results below 5, 10, 20 and 30, and 30 and more, fall into the five rows of the table.
ResultLook ResultLookFor(std::int32_t level);

// The badge's address for a loader.
std::string BadgeUrl(const ResultLook& look);

}  // namespace screening
