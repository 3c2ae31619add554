#pragma once
// The game's sound effects, one per member of the sound manager's AudioClips,
// in that enumeration's order.
#include <array>
#include <string_view>

#include "Synth.h"

namespace assetgen {

inline constexpr int EFFECT_SAMPLE_RATE = 44100;

inline constexpr std::array<std::string_view, 14> EFFECT_NAMES = {
    "ButtonTap", "CardDeal",  "CardDraw", "CoinJingle",  "coinSlide", "CoinTick", "Hit",
    "Knock",     "LevelLose", "LevelWin", "MessagePing", "slide",     "Slide",    "Spread"};

// The samples of the named effect at EFFECT_SAMPLE_RATE; empty for an unknown name.
Samples makeEffect(std::string_view name);

}  // namespace assetgen
