#pragma once
// The game's sound effects. Each member's name is also the file name of its
// clip under "FX/" (`slide` and `Slide` are two different clips).
#include <array>
#include <optional>
#include <string_view>

namespace game {

enum class AudioClips {
  ButtonTap = 0,
  CardDeal = 1,
  CardDraw = 2,
  CoinJingle = 3,
  coinSlide = 4,
  CoinTick = 5,
  Hit = 6,
  Knock = 7,
  LevelLose = 8,
  LevelWin = 9,
  MessagePing = 10,
  slide = 11,
  Slide = 12,
  Spread = 13,
};

inline constexpr std::array<std::string_view, 14> kAudioClipNames = {
    "ButtonTap", "CardDeal",  "CardDraw", "CoinJingle",  "coinSlide", "CoinTick", "Hit",
    "Knock",     "LevelLose", "LevelWin", "MessagePing", "slide",     "Slide",    "Spread"};

inline std::string_view audioClipName(AudioClips clip) { return kAudioClipNames[size_t(clip)]; }

inline std::optional<AudioClips> audioClipFromName(std::string_view name) {
  for (size_t i = 0; i < kAudioClipNames.size(); ++i)
    if (kAudioClipNames[i] == name) return AudioClips(i);
  return std::nullopt;
}

}  // namespace game
