// What the acuity-history panel lists: one entry per test day (the day's best test, a tie going
// to the later test), the last ten days numbered by their position among all days.
#pragma once

#include <cstddef>
#include <vector>

#include "data/Records.h"

namespace users {

struct HistoryRow {
  // Position among all test days, from 1.
  int number = 0;
  data::UserTest test;
};

class HistoryRows {
 public:
  static constexpr std::size_t kShownDays = 10;

  // One entry per run of neighbouring records on the same local day, in stored order.
  static std::vector<data::UserTest> Days(const std::vector<data::UserTest>& tests);
  // The last ten day entries, oldest first, each with its number.
  static std::vector<HistoryRow> Rows(const std::vector<data::UserTest>& tests);
};

}  // namespace users
