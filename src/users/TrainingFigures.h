// What the training-record panel shows for one vision user: the number of training days, the
// date of the last one and that day's figure for each of the first four catalogue entries
// ("3次" for a video list, "37%" for a plan of several items).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/Records.h"

namespace users {

// What the panel needs of one top-level catalogue entry.
struct CatalogueEntryFacts {
  std::int32_t type = 0;
  std::int32_t children = 0;
};

struct TrainingRow {
  // Training days of the user, from 1.
  int days = 0;
  // The last day's local midnight, seconds since the time base.
  std::int64_t lastDay = 0;
  // The last day's figures of catalogue entries 0..3; "" for an entry the catalogue lacks.
  std::array<std::string, 4> figures;
  // Completed items of the last day whose catalogue entry is unknown (skipped).
  std::vector<std::int32_t> skipped;
};

class TrainingFigures {
 public:
  // Item number n belongs to catalogue entry n / 100 - 1.
  static int EntryOf(std::int32_t item);
  // The figure of one entry: "<count>次" below type 2, else count / children × 100, cut, "%".
  static std::string Figure(const CatalogueEntryFacts& entry, int count);
  // The row of one user's record; none when the user has no training day.
  static std::optional<TrainingRow> Row(const std::optional<data::UserTestInfo>& record,
                                        const std::vector<CatalogueEntryFacts>& catalogue);
};

}  // namespace users
