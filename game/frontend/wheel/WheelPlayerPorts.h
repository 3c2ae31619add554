#pragma once
// The wheel wired to the player: coins through PlayerProfile, the moment of
// the last free turn in the local store (saved at once, so a crash cannot
// hand out a second free turn).
#include "frontend/wheel/FortuneWheelManager.h"

namespace game::wheel {

WheelPorts playerWheelPorts();

}  // namespace game::wheel
