/*
 * Plays the clip once at full volume, or does nothing without a manager.
 */
#include "frontend/ui/UISound.h"

#include "audio/SoundManager.h"

namespace game::frontend {

void playUISound(AudioClips clip) {
  if (auto* sound = audio::SoundManager::instance) sound->PlayOneShot(clip, 1.0f);
}

}  // namespace game::frontend
