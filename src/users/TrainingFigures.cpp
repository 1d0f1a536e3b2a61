/*
 * Condenses a user's training record into one display row, mapping completed items to catalogue
 * entries and counting them per entry.
 */
#include "users/TrainingFigures.h"

namespace users {

int TrainingFigures::EntryOf(std::int32_t item) {
  // Integer division: 203 gives entry 1, while 99 gives -1, which Row skips.
  return item / 100 - 1;
}

std::string TrainingFigures::Figure(const CatalogueEntryFacts& entry, int count) {
  if (entry.type < 2) return std::to_string(count) + "次";
  if (entry.children <= 0) return "0%";
  // 3 of 8 is 37.5 and shows as "37%".
  const int percent = static_cast<int>(static_cast<double>(count) / entry.children * 100.0);
  return std::to_string(percent) + "%";
}

std::optional<TrainingRow> TrainingFigures::Row(const std::optional<data::UserTestInfo>& record,
                                                const std::vector<CatalogueEntryFacts>& catalogue) {
  if (!record || record->list.empty()) return std::nullopt;
  TrainingRow row;
  // Each pass overwrites the date, skipped items and figures, so the last stored day remains while
  // days counts them all.
  for (const auto& day : record->list) {
    ++row.days;
    row.lastDay = day.time;
    std::vector<int> counts(catalogue.size(), 0);
    row.skipped.clear();
    for (const std::int32_t item : day.completeList) {
      const int entry = EntryOf(item);
      if (entry < 0 || entry >= static_cast<int>(catalogue.size())) {
        row.skipped.push_back(item);
        continue;
      }
      ++counts[static_cast<std::size_t>(entry)];
    }
    for (std::size_t i = 0; i < row.figures.size(); ++i) {
      row.figures[i] = i < catalogue.size() ? Figure(catalogue[i], counts[i]) : "";
    }
  }
  return row;
}

}  // namespace users
