// Small generic helpers shared by the screens.
#pragma once

#include <cstddef>
#include <random>
#include <vector>

#include "engine/Random.h"

namespace ui::Tools {

class Tools {
 public:
  // A new list with the elements of `list` in a uniformly random order; `list` is unchanged.
  // Each element in turn is inserted at a position drawn uniformly from 0 to the result's length.
  template <typename T, typename Generator>
  static std::vector<T> RandomSort(const std::vector<T>& list, Generator& generator) {
    std::vector<T> result;
    result.reserve(list.size());
    for (const T& item : list) {
      std::uniform_int_distribution<std::size_t> position(0, result.size());
      result.insert(result.begin() + static_cast<std::ptrdiff_t>(position(generator)), item);
    }
    return result;
  }

  // The same with the engine's one generator (seeded from the clock, or by --seed for a
  // repeatable run).
  template <typename T>
  static std::vector<T> RandomSort(const std::vector<T>& list) {
    return RandomSort(list, engine::Random::Generator());
  }
};

}  // namespace ui::Tools
