/*
 * Reduces stored tests to one entry per day, then cuts that to the newest days.
 */
#include "users/HistoryRows.h"

#include "data/DataClock.h"

namespace users {

std::vector<data::UserTest> HistoryRows::Days(const std::vector<data::UserTest>& tests) {
  std::vector<data::UserTest> days;
  std::int64_t lastDay = 0;
  for (const auto& test : tests) {
    const std::int64_t day = data::DataClock::MidnightOf(test.time);
    // The empty check keeps the initial 0 in lastDay from passing for a real day.
    if (!days.empty() && day == lastDay) {
      auto& entry = days.back();
      if (test.left + test.right >= entry.left + entry.right) entry = test;
    } else {
      days.push_back(test);
      lastDay = day;
    }
  }
  return days;
}

std::vector<HistoryRow> HistoryRows::Rows(const std::vector<data::UserTest>& tests) {
  const auto days = Days(tests);
  // Unsigned sizes, so compare before subtracting; 13 days give first 3 and numbers 4 to 13.
  const std::size_t first = days.size() > kShownDays ? days.size() - kShownDays : 0;
  std::vector<HistoryRow> rows;
  for (std::size_t i = first; i < days.size(); ++i) {
    rows.push_back({static_cast<int>(i + 1), days[i]});
  }
  return rows;
}

}  // namespace users
