/*
 * Does the bookkeeping shared by sound devices: a clip cache, a table of voices with their
 * volumes, and the listener volume, while the derived device does the playing through the virtual
 * hooks. play() puts a voice in the table and stop() takes it out; one that ends by itself stays
 * until a later play() sweeps it, which is why isActive() and heardVolume() ask voiceActive() as
 * well. The default device for the whole process is kept here too.
 */
#include "engine/audio/AudioDevice.h"

#include <cmath>

#include "engine/audio/NullAudioDevice.h"

namespace engine::audio {

const std::string& AudioClip::path() const {
  static const std::string kNone;
  return mData ? mData->path() : kNone;
}

float clampVolume(float volume) {
  // NaN fails every ordered comparison, so without its own test it would pass through unchanged.
  if (std::isnan(volume) || volume < 0.0f) return 0.0f;
  return volume > 1.0f ? 1.0f : volume;
}

AudioClip AudioDevice::clip(const std::filesystem::path& path) {
  // The path is not normalised, so two spellings of one file load and cache separately.
  const std::string key = path.string();
  if (const auto found = mClips.find(key); found != mClips.end()) return found->second;
  AudioClip loaded{loadClip(path)};
  mClips.emplace(key, loaded);
  return loaded;
}

VoiceId AudioDevice::play(const AudioClip& clip, VoiceSettings settings) {
  if (clip.empty()) return kNoVoice;
  forgetFinishedVoices();
  const Voice voice{clampVolume(settings.volume), settings.followsListener};
  const VoiceId id = mNextVoice++;
  if (!startVoice(id, *clip.data(), settings.loop, heard(voice))) return kNoVoice;
  // Recorded only once the device accepts; a refused start still uses up its number.
  mVoices.emplace(id, voice);
  return id;
}

void AudioDevice::stop(VoiceId voice) {
  if (mVoices.erase(voice) > 0) stopVoice(voice);
}

void AudioDevice::setPaused(VoiceId voice, bool paused) {
  if (mVoices.contains(voice)) pauseVoice(voice, paused);
}

bool AudioDevice::isActive(VoiceId voice) const { return mVoices.contains(voice) && voiceActive(voice); }

void AudioDevice::setVolume(VoiceId voice, float volume, bool followsListener) {
  const auto found = mVoices.find(voice);
  if (found == mVoices.end()) return;
  found->second = Voice{clampVolume(volume), followsListener};
  applyVolume(voice, heard(found->second));
}

float AudioDevice::heardVolume(VoiceId voice) const {
  const auto found = mVoices.find(voice);
  if (found == mVoices.end() || !voiceActive(voice)) return 0.0f;
  return heard(found->second);
}

void AudioDevice::setListenerVolume(float volume) {
  mListenerVolume = clampVolume(volume);
  for (const auto& [id, voice] : mVoices) {
    if (voice.followsListener) applyVolume(id, heard(voice));
  }
}

float AudioDevice::heard(const Voice& voice) const {
  // A voice at 0.8 under a listener at 0.5 is heard at 0.4.
  return voice.followsListener ? voice.volume * mListenerVolume : voice.volume;
}

void AudioDevice::forgetFinishedVoices() {
  std::erase_if(mVoices, [this](const auto& entry) {
    if (voiceActive(entry.first)) return false;
    stopVoice(entry.first);  // lets the device drop what it kept for it
    return true;
  });
}

namespace {
Ref<AudioDevice> gDefaultDevice;  // empties itself if the device goes first
}

AudioDevice& defaultAudioDevice() {
  static NullAudioDevice fallback;
  AudioDevice* chosen = gDefaultDevice.get();
  return chosen != nullptr ? *chosen : fallback;
}

void setDefaultAudioDevice(AudioDevice* device) { gDefaultDevice = Ref<AudioDevice>(device); }

}  // namespace engine::audio
