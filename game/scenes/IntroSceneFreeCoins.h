#pragma once
// The main menu's free-coins-by-video button, under the coins.
#include "scenes/IntroSceneBuilder.h"

namespace scenes::intro {

void buildFreeCoinsOffer(Node& menu, IntroParts& parts);

}  // namespace scenes::intro
