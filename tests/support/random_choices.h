#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace colsift::testing {

// The choices a generator of test cases makes, from one seed so that a failing case replays.
class RandomChoices {
 public:
  explicit RandomChoices(uint64_t seed) : rng_(seed) {}

  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(int percent) { return Int(1, 100) <= percent; }
  // A copy, so that a list made in the call itself may be picked from.
  template <typename T>
  T Pick(const std::vector<T>& items) {
    return items[static_cast<size_t>(Int(0, static_cast<int>(items.size()) - 1))];
  }

 private:
  std::mt19937_64 rng_;
};

}  // namespace colsift::testing
