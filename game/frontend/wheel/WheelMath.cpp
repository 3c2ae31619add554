/*
 * Maps weights to a draw and its chances, and sector positions to angles. Each sector owns a run
 * of numbers as long as its weight, and drawNumber and sectorChance both leave out the last
 * number.
 */
#include "frontend/wheel/WheelMath.h"

#include <algorithm>

#include "engine/core/Easing.h"

namespace game::wheel {

// With 12 sectors, index 0 stops at 30 degrees and index 11 at 360.
int sectorAngle(int index, int count) { return count > 0 ? (360 / count) * (index + 1) : 0; }

// The outer remainder turns 360 into 0 for the last sector.
int sectorDrawAngle(int index, int count) { return (360 - sectorAngle(index, count) % 360) % 360; }

int spinTargetAngle(int index, int count) { return sectorAngle(index, count) + kExtraTurnsDegrees; }

int totalWeight(const std::vector<FortuneWheelSector>& sectors) {
  int total = 0;
  for (const FortuneWheelSector& sector : sectors) total += sector.Probability;
  return total;
}

int drawNumber(engine::Random& random, int total) { return random.range(1, total); }

int sectorForNumber(const std::vector<FortuneWheelSector>& sectors, int number) {
  int runningSum = 0;
  for (std::size_t i = 0; i < sectors.size(); ++i) {
    runningSum += sectors[i].Probability;
    // With weights 2, 3 and 4, number 5 gives index 1.
    if (runningSum >= number) return static_cast<int>(i);
  }
  return 0;
}

double sectorChance(const std::vector<FortuneWheelSector>& sectors, int index) {
  const int numbers = totalWeight(sectors) - 1;
  if (numbers < 1 || index < 0 || index >= static_cast<int>(sectors.size())) return 0.0;
  int below = 0;
  for (int i = 0; i < index; ++i) below += sectors[static_cast<std::size_t>(i)].Probability;
  const int above = below + sectors[static_cast<std::size_t>(index)].Probability;
  // For the last of weights 2, 3 and 4, numbers 6 to 8 hit: 3 of 8.
  const int hits = std::max(0, std::min(above, numbers) - std::min(below, numbers));
  return static_cast<double>(hits) / numbers;
}

// Clamped, so a late frame cannot overshoot the target.
float spinEase(float t) { return engine::ease(engine::Ease::SmootherStep, std::clamp(t, 0.0f, 1.0f)); }

float spinAngle(float start, float target, double elapsed) {
  const float t = static_cast<float>(elapsed / kSpinSeconds);
  return start + (target - start) * spinEase(t);
}

}  // namespace game::wheel
