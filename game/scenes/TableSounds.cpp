#include "scenes/TableSounds.h"

#include "engine/audio/AudioDevice.h"
#include "scenes/SceneServices.h"
#include "services/PlayerPreference.h"
#include "services/ServiceHooks.h"

namespace scenes {

namespace {
engine::audio::AudioClip loadClip(const std::string& relative) {
  SceneServices* s = services();
  if (!s || s->assetDir.empty()) return {};
  return engine::audio::defaultAudioDevice().clip(s->assetDir / relative);
}
}  // namespace

void TableSounds::awakeInstance() {
  mEffects = &node().addComponent<engine::audio::AudioPlayer>();
  mMusic = &node().addComponent<engine::audio::AudioPlayer>();
  mMusic->setLoop(true);
  mMusic->setVolume(0.45f);
  // Coins taken or paid ring the jingle.
  game::ServiceHooks::get().playCoinJingle = [] { playEffect(game::AudioClips::CoinJingle, false); };
}

void TableSounds::start() { applyMusic(); }

bool TableSounds::musicEnabled() { return game::PlayerPreference::store() && game::PlayerPreference::isMusicEnabled(); }
bool TableSounds::sfxEnabled() { return game::PlayerPreference::store() && game::PlayerPreference::isSFXEnabled(); }

void TableSounds::playEffect(game::AudioClips clip, bool replace) {
  if (!sfxEnabled()) return;
  onEffect.invoke(clip, replace);
  if (!instance || !instance->mEffects) return;
  engine::audio::AudioClip sound = loadClip("FX/" + std::string(game::audioClipName(clip)) + ".wav");
  if (!sound) return;
  if (replace) {
    instance->mEffects->setClip(sound);
    instance->mEffects->play();
  } else {
    instance->mEffects->playOneShot(sound, 1.0f);
  }
}

void TableSounds::setMusicEnabled(bool enabled) {
  if (game::PlayerPreference::store()) game::PlayerPreference::setIsMusicEnabled(enabled);
  if (instance) instance->applyMusic();
}

void TableSounds::setSfxEnabled(bool enabled) {
  if (game::PlayerPreference::store()) game::PlayerPreference::setIsSFXEnabled(enabled);
  if (!enabled && instance && instance->mEffects) instance->mEffects->stop();
}

void TableSounds::applyMusic() {
  if (!mMusic) return;
  if (!musicEnabled()) {
    mMusic->stop();
    return;
  }
  if (mMusic->isPlaying()) return;
  if (mMusic->clip().empty()) mMusic->setClip(loadClip("music/background.wav"));
  mMusic->play();
}

}  // namespace scenes
