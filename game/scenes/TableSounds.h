#pragma once
// The game's sound output until the shared sound manager takes over: one
// persistent player for effects and one for the music loop, reading the
// clips from the asset folder and honouring the player's two switches.
#include "audio/AudioClips.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/Event.h"
#include "engine/core/Singleton.h"

namespace scenes {

class TableSounds : public engine::Singleton<TableSounds> {
 public:
  // Raised for every effect asked for while effects are on, played or not.
  static inline engine::Event<game::AudioClips, bool> onEffect;

  // With `replace` the clip cuts the effect playing; otherwise it overlaps.
  static void playEffect(game::AudioClips clip, bool replace);
  static void setMusicEnabled(bool enabled);
  static void setSfxEnabled(bool enabled);
  static bool musicEnabled();
  static bool sfxEnabled();

 protected:
  void awakeInstance() override;
  void start() override;

 private:
  void applyMusic();
  engine::audio::AudioPlayer* mEffects = nullptr;
  engine::audio::AudioPlayer* mMusic = nullptr;
};

}  // namespace scenes
