/*
 * Gates the table's effects and music on the player's stored preferences and hands what passes to
 * the sound manager. An effect is announced on onEffect before the manager is looked up, so
 * listeners hear of it even without one. The two setters go through the manager when it exists and
 * write the preference directly otherwise.
 */
#include "scenes/TableSounds.h"

#include "audio/SoundManager.h"
#include "services/PlayerPreference.h"
#include "services/ServiceHooks.h"

namespace scenes {

using game::audio::SoundManager;

// Without a preference store both switches read as off.
bool TableSounds::musicEnabled() { return game::PlayerPreference::store() && game::PlayerPreference::isMusicEnabled(); }
bool TableSounds::sfxEnabled() { return game::PlayerPreference::store() && game::PlayerPreference::isSFXEnabled(); }

void TableSounds::playEffect(game::AudioClips clip, bool replace) {
  if (!sfxEnabled()) return;
  onEffect.invoke(clip, replace);
  SoundManager* sound = SoundManager::instance;
  if (!sound) return;
  if (replace)
    sound->PlaySound(clip, 1.0f);
  else
    sound->PlayOneShot(clip, 1.0f);
}

void TableSounds::routeCoinJingle() {
  game::ServiceHooks::get().playCoinJingle = [] { playEffect(game::AudioClips::CoinJingle, false); };
}

void TableSounds::setMusicEnabled(bool enabled) {
  if (SoundManager* sound = SoundManager::instance) {
    enabled ? sound->UnMuteMusic() : sound->MuteMusic();
  } else if (game::PlayerPreference::store()) {
    game::PlayerPreference::setIsMusicEnabled(enabled);
  }
}

void TableSounds::setSfxEnabled(bool enabled) {
  if (SoundManager* sound = SoundManager::instance) {
    enabled ? sound->UnMuteSFX() : sound->MuteSFX();
  } else if (game::PlayerPreference::store()) {
    game::PlayerPreference::setIsSFXEnabled(enabled);
  }
}

}  // namespace scenes
