#pragma once
// The wheel's arithmetic as plain functions: the weighted draw, the angle a
// sector stops at, and the spin curve.
//
// Angles are degrees, counter-clockwise, of the whole wheel. Sector i
// (counted from 0 here) stops under the pointer when the wheel stands at
// sectorAngle(i); the window draws it at sectorDrawAngle(i) for that to hold.
#include <vector>

#include "engine/core/Random.h"
#include "frontend/wheel/FortuneWheelSector.h"

namespace game::wheel {

inline constexpr int kExtraTurnsDegrees = 1800;  // five full turns before stopping
inline constexpr double kSpinSeconds = 4.0;

int sectorAngle(int index, int count);
int sectorDrawAngle(int index, int count);
// Where the spin toward sector `index` ends: its angle plus the extra turns.
int spinTargetAngle(int index, int count);

int totalWeight(const std::vector<FortuneWheelSector>& sectors);
// A number from 1 to totalWeight - 1.
int drawNumber(engine::Random& random, int total);
// The first sector whose running sum of weights reaches `number`; the first
// sector when none does.
int sectorForNumber(const std::vector<FortuneWheelSector>& sectors, int number);
// The chance the draw above gives sector `index`.
double sectorChance(const std::vector<FortuneWheelSector>& sectors, int index);

// Slow start, slow finish: t³(t(6t − 15) + 10) for t in [0, 1].
float spinEase(float t);
// The wheel's angle `elapsed` seconds into a spin from `start` to `target`.
float spinAngle(float start, float target, double elapsed);

}  // namespace game::wheel
