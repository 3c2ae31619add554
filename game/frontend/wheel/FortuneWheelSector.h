#pragma once
// The reward wheel's data: sectors in order round the wheel, the cost of a
// paid turn and the wait between two free turns.
#include <vector>

#include "rules/Color.h"

namespace game::wheel {

struct FortuneWheelSector {
  int RewardValue = 0;  // coins shown and granted
  int Probability = 0;  // weight in the draw
  rules::Color color;
};

struct WheelDefinition {
  std::vector<FortuneWheelSector> Sectors;
  int TurnCost = 300;
  int TimerMaxHours = 0;
  int TimerMaxMinutes = 0;
  int TimerMaxSeconds = 10;
  bool IsPaidTurnEnabled = true;
  bool IsFreeTurnEnabled = true;
};

}  // namespace game::wheel
