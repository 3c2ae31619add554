/*
 * Plays the background music and the effects through two separate players on one device, so that
 * volume, mute and looping of one leave the other alone. Effects named by enum go through a clip
 * cache and then a common check before they reach the effect player. The on/off switches live in
 * PlayerPreference; the mute methods change both the switch and the player, then tell the
 * listeners. Both players exist only from awakeInstance on, so the methods test their references
 * first.
 */
#include "audio/SoundManager.h"

#include <string>

#include "engine/core/Node.h"
#include "services/PlayerPreference.h"
#include "services/ServiceHooks.h"

namespace game::audio {

namespace {

// A function-local static is built on first use, so the folder can be set or read at any point of
// start-up.
std::filesystem::path& folder() {
  static std::filesystem::path path = GINRUMMY_BUILD_ASSET_DIR;
  return path;
}

}  // namespace

void SoundManager::setAssetFolder(std::filesystem::path path) { folder() = std::move(path); }
const std::filesystem::path& SoundManager::assetFolder() { return folder(); }

engine::audio::AudioDevice& SoundManager::device() const {
  return mSettings.device != nullptr ? *mSettings.device : engine::audio::defaultAudioDevice();
}

void SoundManager::awakeInstance() {
  auto& music = node().addComponent<engine::audio::AudioPlayer>(device());
  auto& sfx = node().addComponent<engine::audio::AudioPlayer>(device());
  music.setVolume(mSettings.musicVolume);
  music.setIgnoreListenerVolume(true);
  music.setLoop(true);
  sfx.setVolume(mSettings.sfxVolume);
  sfx.setIgnoreListenerVolume(true);
  mMusic = engine::refTo(music);
  mSfx = engine::refTo(sfx);
  // The hook looks up the instance at each call instead of capturing this, so it never holds a
  // stale pointer.
  ServiceHooks::get().playCoinJingle = [] {
    if (instance != nullptr) instance->PlayOneShot(AudioClips::CoinJingle, 1.0f);
  };
}

void SoundManager::destroyInstance() {
  // A function that does nothing stays callable, whereas an empty std::function would throw.
  ServiceHooks::get().playCoinJingle = [] {};
}

void SoundManager::start() {
  if (PlayerPreference::isMusicEnabled()) PlayBGMusic();
}

// The clip is set even when music is disabled; only play() depends on the switch.
void SoundManager::PlayBGMusic() {
  auto* music = mMusic.get();
  if (music == nullptr) return;
  const std::string clip = mSettings.backgroundMusicClip ? mSettings.backgroundMusicClip() : std::string();
  const std::filesystem::path path = clip.empty() ? std::filesystem::path() : folder() / clip;
  music->setClip(path.empty() ? engine::audio::AudioClip{} : device().clip(path));
  if (PlayerPreference::isMusicEnabled()) music->play();
}

// The cache is keyed by the enum alone, so a clip already loaded does not follow a later
// setAssetFolder.
engine::audio::AudioClip SoundManager::LoadAudioClipWithName(AudioClips clip) {
  if (auto found = mClips.find(clip); found != mClips.end()) return found->second;
  const std::string file = std::string(audioClipName(clip)) + ".wav";
  engine::audio::AudioClip loaded = device().clip(folder() / "FX" / file);
  mClips.emplace(clip, loaded);
  return loaded;
}

bool SoundManager::canPlayEffect(const engine::audio::AudioClip& clip) const {
  return mSfx && !clip.empty() && PlayerPreference::isSFXEnabled();
}

void SoundManager::PlaySound(AudioClips clip, float volume) { PlaySound(LoadAudioClipWithName(clip), volume); }

void SoundManager::PlaySound(const engine::audio::AudioClip& clip, float volume) {
  if (!canPlayEffect(clip)) return;
  // The volume replaces the player's current one, including the initial sfxVolume, and stays until
  // the next effect sets its own.
  mSfx->setVolume(volume);
  mSfx->setIgnoreListenerVolume(true);
  mSfx->setClip(clip);
  mSfx->play();
}

void SoundManager::PlayOneShot(AudioClips clip, float volume) { PlayOneShot(LoadAudioClipWithName(clip), volume); }

void SoundManager::PlayOneShot(const engine::audio::AudioClip& clip, float volume) {
  if (!canPlayEffect(clip)) return;
  mSfx->setVolume(volume);
  mSfx->setIgnoreListenerVolume(true);
  mSfx->playOneShot(clip);
}

void SoundManager::ToggleMusic() { PlayerPreference::isMusicEnabled() ? MuteMusic() : UnMuteMusic(); }

void SoundManager::MuteMusic() {
  PlayerPreference::setIsMusicEnabled(false);
  // The track is muted, not stopped, so unmuting can pick it up while it is still running.
  if (mMusic) mMusic->setMute(true);
  onMusicToggleEvent.invoke(true);
}

void SoundManager::UnMuteMusic() {
  // The switch must be on before PlayBGMusic is called, since that method checks it. The call is
  // needed when the game started with music off, because start() then played nothing.
  PlayerPreference::setIsMusicEnabled(true);
  if (mMusic) {
    mMusic->setMute(false);
    if (!mMusic->isPlaying()) PlayBGMusic();
  }
  onMusicToggleEvent.invoke(false);
}

void SoundManager::ToggleFX() { PlayerPreference::isSFXEnabled() ? MuteSFX() : UnMuteSFX(); }

void SoundManager::MuteSFX() {
  if (mSfx) mSfx->setMute(true);
  PlayerPreference::setIsSFXEnabled(false);
  onFXToggleEvent.invoke(true);
}

void SoundManager::UnMuteSFX() {
  if (mSfx) mSfx->setMute(false);
  PlayerPreference::setIsSFXEnabled(true);
  onFXToggleEvent.invoke(false);
}

void SoundManager::StopAllSFX() {
  if (mSfx) mSfx->stop();
}

void SoundManager::PauseBGMusic() {
  if (mMusic) mMusic->pause();
}

void SoundManager::ResumeBGMusic() {
  if (!mMusic || !PlayerPreference::isMusicEnabled()) return;
  // Paused music continues where it was, stopped music is started, and music already playing is
  // left alone.
  if (mMusic->isPaused()) {
    mMusic->resume();
  } else if (!mMusic->isPlaying()) {
    mMusic->play();
  }
}

}  // namespace game::audio
