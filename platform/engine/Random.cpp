/*
 * Draws all its numbers from one shared generator, seeded from the system's random device on first
 * use until Seed sets a fixed start.
 */
#include "engine/Random.h"

namespace engine {

std::mt19937_64& Random::Generator() {
  static std::mt19937_64 generator{std::random_device{}()};
  return generator;
}

void Random::Seed(std::uint64_t seed) {
  Generator().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both ends, hence the - 1: Range(0, 3) gives 0, 1 or 2.
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(Generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

float Random::Value() {
  // 24 bits: every float in the result is exactly representable, and 1 is reachable.
  constexpr std::uint64_t kSteps = (1u << 24);
  // The modulus is one more than kSteps, so the remainder runs from 0 to kSteps and the quotient
  // from 0 to exactly 1.
  return static_cast<float>(Generator()() % (kSteps + 1)) / static_cast<float>(kSteps);
}

}  // namespace engine
