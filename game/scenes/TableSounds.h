#pragma once
// The table's sounds, asked for in the table's terms and played by the
// game's sound manager, which honours the player's two switches.
#include "audio/AudioClips.h"
#include "engine/core/Event.h"

namespace scenes {

class TableSounds {
 public:
  // Raised for every effect asked for while effects are on, played or not.
  static inline engine::Event<game::AudioClips, bool> onEffect;

  // With `replace` the clip cuts the effect playing; otherwise it overlaps.
  static void playEffect(game::AudioClips clip, bool replace);
  static void setMusicEnabled(bool enabled);
  static void setSfxEnabled(bool enabled);
  static bool musicEnabled();
  static bool sfxEnabled();
  // Coins taken and paid ring through here too, so every effect of a game
  // is told on onEffect.
  static void routeCoinJingle();
};

}  // namespace scenes
