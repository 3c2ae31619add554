/*
 * Draws come from one 64-bit engine and are reduced here to an integer range without bias or to a
 * float range with both ends reachable.
 */
#include "engine/core/Random.h"

namespace engine {

Random::Random() {
  std::random_device device;
  mEngine.seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
}

// Rejection keeps every value equally likely.
std::uint64_t Random::below(std::uint64_t bound) {
  // The largest multiple of bound that fits; bound must not be zero, which range() ensures. For
  // bound 10 the six highest draws are rejected.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  std::uint64_t draw = mEngine();
  while (draw >= limit) draw = mEngine();
  return draw % bound;
}

int Random::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Widened before subtracting, since INT_MIN to INT_MAX would overflow an int.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(below(span)));
}

float Random::range(float min, float max) {
  constexpr std::uint64_t kSteps = (std::uint64_t{1} << 24) - 1;
  // The top 24 bits, which a float holds exactly.
  const float unit = static_cast<float>(mEngine() >> 40) / static_cast<float>(kSteps);
  return min + (max - min) * unit;
}

Random& Random::shared() {
  static Random instance;
  return instance;
}

}  // namespace engine
