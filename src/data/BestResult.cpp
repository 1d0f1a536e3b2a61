#include "data/BestResult.h"

#include "data/SaveData.h"

namespace data {

std::int32_t BestResult::Record(std::string_view key, std::int32_t result) {
  if (SaveData::HasKey(key)) {
    // An unreadable best counts as none; its text is kept by SaveData before it is replaced.
    auto best = SaveData::TryGetVal<std::int32_t>(key);
    if (best && *best >= result) return *best;
  }
  SaveData::SetVal(key, result);
  return result;
}

}  // namespace data
