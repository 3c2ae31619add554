/*
 * Plays clips by starting voices on an AudioDevice and remembering their ids, with a scale and a
 * paused flag for each. play() and playOneShot() both go through start(); mMain marks the voice of
 * the player's own clip, so that a replay or a new clip cuts that one and leaves the one-shots
 * sounding. The device is held by a Ref and checked before use, since it may be destroyed first.
 * Finished voices stay in mVoices until a later start, so the queries also ask the device about
 * them.
 */
#include "engine/audio/AudioPlayer.h"

#include <algorithm>

namespace engine::audio {

// The default is looked up once, here; changing it later does not move existing players.
AudioPlayer::AudioPlayer() : AudioPlayer(defaultAudioDevice()) {}

AudioPlayer::AudioPlayer(AudioDevice& device) : mDevice(&device) {}

AudioPlayer::~AudioPlayer() { stop(); }

void AudioPlayer::setClip(AudioClip clip) {
  // Clips are equal when they share the same loaded data, so setting the current clip again does
  // not interrupt it.
  if (clip == mClip) return;
  stopMain();
  mClip = std::move(clip);
}

void AudioPlayer::play() {
  stopMain();
  mMain = start(mClip, 1.0f, mLoop);
}

void AudioPlayer::stopMain() {
  if (mMain == kNoVoice) return;
  if (AudioDevice* device = mDevice.get()) device->stop(mMain);
  std::erase_if(mVoices, [this](const Voice& v) { return v.id == mMain; });
  mMain = kNoVoice;
}

void AudioPlayer::playOneShot(const AudioClip& clip, float volumeScale) {
  start(clip, clampVolume(volumeScale), false);
}

VoiceId AudioPlayer::start(const AudioClip& clip, float scale, bool loop) {
  AudioDevice* device = mDevice.get();
  if (device == nullptr || clip.empty()) return kNoVoice;
  forgetFinished();
  // A temporary without an id, so that voiceVolume() can work out the starting volume before the
  // device has given one.
  const Voice voice{kNoVoice, scale, false};
  const VoiceId id = device->play(clip, VoiceSettings{voiceVolume(voice), loop, !mIgnoreListenerVolume});
  if (id != kNoVoice) mVoices.push_back(Voice{id, scale, false});
  return id;
}

void AudioPlayer::stop() {
  if (AudioDevice* device = mDevice.get()) {
    for (const Voice& voice : mVoices) device->stop(voice.id);
  }
  mVoices.clear();
  mMain = kNoVoice;
}

void AudioPlayer::pause() {
  AudioDevice* device = mDevice.get();
  if (device == nullptr) return;
  for (Voice& voice : mVoices) {
    device->setPaused(voice.id, true);
    // Voices started after this are not paused, so isPlaying() and isPaused() can both be true.
    voice.paused = true;
  }
}

void AudioPlayer::resume() {
  AudioDevice* device = mDevice.get();
  if (device == nullptr) return;
  for (Voice& voice : mVoices) {
    device->setPaused(voice.id, false);
    voice.paused = false;
  }
}

bool AudioPlayer::isPlaying() const {
  const AudioDevice* device = mDevice.get();
  if (device == nullptr) return false;
  return std::any_of(mVoices.begin(), mVoices.end(),
                     [device](const Voice& v) { return !v.paused && device->isActive(v.id); });
}

bool AudioPlayer::isPaused() const {
  const AudioDevice* device = mDevice.get();
  if (device == nullptr) return false;
  return std::any_of(mVoices.begin(), mVoices.end(),
                     [device](const Voice& v) { return v.paused && device->isActive(v.id); });
}

float AudioPlayer::heardVolume() const {
  const AudioDevice* device = mDevice.get();
  if (device == nullptr) return 0.0f;
  float loudest = 0.0f;
  for (const Voice& v : mVoices) {
    if (!v.paused) loudest = std::max(loudest, device->heardVolume(v.id));
  }
  return loudest;
}

void AudioPlayer::setVolume(float volume) {
  mVolume = clampVolume(volume);
  applyVolumes();
}

void AudioPlayer::setMute(bool mute) {
  mMute = mute;
  applyVolumes();
}

void AudioPlayer::setIgnoreListenerVolume(bool ignore) {
  mIgnoreListenerVolume = ignore;
  applyVolumes();
}

// mVolume is left alone while muted, so unmuting restores it; volume 0.5 and scale 0.5 give 0.25.
float AudioPlayer::voiceVolume(const Voice& voice) const { return mMute ? 0.0f : mVolume * voice.scale; }

void AudioPlayer::applyVolumes() {
  AudioDevice* device = mDevice.get();
  if (device == nullptr) return;
  for (const Voice& voice : mVoices) device->setVolume(voice.id, voiceVolume(voice), !mIgnoreListenerVolume);
}

void AudioPlayer::forgetFinished() {
  const AudioDevice* device = mDevice.get();
  std::erase_if(mVoices, [&](const Voice& v) { return device == nullptr || !device->isActive(v.id); });
  // Once the main voice has ended its id is dropped too, so a later stopMain() has nothing to
  // stop.
  if (std::none_of(mVoices.begin(), mVoices.end(), [this](const Voice& v) { return v.id == mMain; })) {
    mMain = kNoVoice;
  }
}

}  // namespace engine::audio
