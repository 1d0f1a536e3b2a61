// The best result of a game, one integer per game: a new result replaces the stored one only when
// it is strictly greater.
#pragma once

#include <cstdint>
#include <string_view>

namespace data {

class BestResult {
 public:
  // Applies a finished game's `result` to the best under `key` and answers the best afterwards.
  static std::int32_t Record(std::string_view key, std::int32_t result);
};

}  // namespace data
