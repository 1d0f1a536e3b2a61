// The one random generator of the program. Seeding it (--seed N) makes a run repeatable.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  static void Seed(std::uint64_t seed);
  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // A float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  // A float in [0, 1].
  static float Value();
  // For <random> distributions and std::shuffle.
  static std::mt19937_64& Generator();
};

}  // namespace engine
