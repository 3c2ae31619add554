#pragma once
// The random generator behind shuffling: seeded in tests and tools, from the
// system otherwise.
#include <cstdint>
#include <random>

namespace rules {

// Spreads the bits of `x` over the whole word (splitmix64's finaliser): seeds
// made from counters or sums become independent-looking streams.
inline uint64_t mixBits(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

class Random {
 public:
  explicit Random(uint64_t seed) : mEngine(seed) {}
  static Random fromSystem() {
    std::random_device device;
    return Random((uint64_t(device()) << 32) ^ device());
  }

  // Uniform in [0, count); 0 when count is not positive.
  int index(int count) {
    if (count <= 1) return 0;
    return int(std::uniform_int_distribution<int>(0, count - 1)(mEngine));
  }

  void seed(uint64_t value) { mEngine.seed(value); }

 private:
  std::mt19937_64 mEngine;
};

}  // namespace rules
