#pragma once

#include <cstdint>
#include <random>

// Uniform random numbers with our own reductions on top of mt19937_64, whose
// output the standard fixes, so a seed gives the same numbers everywhere.

namespace engine {

class Random {
 public:
  Random();  // seeded from the system
  explicit Random(std::uint64_t seed) : mEngine(seed) {}

  void seed(std::uint64_t seed) { mEngine.seed(seed); }

  // An integer in [min, maxExclusive); min when the range is empty.
  int range(int min, int maxExclusive);
  // A float in [min, max], both ends included.
  float range(float min, float max);
  // A float in [0, 1].
  float value() { return range(0.0f, 1.0f); }

  // The process-wide generator the game uses; tests seed it.
  static Random& shared();

 private:
  std::uint64_t below(std::uint64_t bound);

  std::mt19937_64 mEngine;
};

}  // namespace engine
