#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

// Where sound goes: the SDL_mixer device, or the null device that plays
// nothing but keeps every state a player can ask about. Players talk to a
// device through voices: one playing of one clip.
//
// Clips are loaded once per path and kept for the device's life; a path that
// failed to load is remembered as an empty clip and not tried again.
//
// Volumes are 0..1. A voice's heard volume is its own volume times the
// listener volume, unless the voice ignores the listener.

namespace engine::audio {

using VoiceId = std::uint64_t;  // 0 is no voice
inline constexpr VoiceId kNoVoice = 0;

struct VoiceSettings {
  float volume = 1.0f;
  bool loop = false;
  bool followsListener = true;
};

class AudioDevice : public Object {
 public:
  ~AudioDevice() override = default;

  // "sdl_mixer" or "null".
  virtual std::string_view name() const = 0;

  // The clip at this path, loading it on first use; empty when the file is
  // missing or cannot be read as sound.
  AudioClip clip(const std::filesystem::path& path);
  std::size_t cachedClipCount() const { return mClips.size(); }

  // Starts a voice; kNoVoice when the clip is empty or the device refuses.
  VoiceId play(const AudioClip& clip, VoiceSettings settings);
  void stop(VoiceId voice);
  void setPaused(VoiceId voice, bool paused);
  // Playing or paused; false once it has finished or been stopped.
  bool isActive(VoiceId voice) const;
  void setVolume(VoiceId voice, float volume, bool followsListener);
  // The volume the voice is heard at now; 0 for a voice that is not active.
  float heardVolume(VoiceId voice) const;

  void setListenerVolume(float volume);
  float listenerVolume() const { return mListenerVolume; }

 protected:
  virtual std::shared_ptr<const ClipData> loadClip(const std::filesystem::path& path) = 0;
  virtual bool startVoice(VoiceId voice, const ClipData& clip, bool loop, float heardVolume) = 0;
  virtual void stopVoice(VoiceId voice) = 0;
  virtual void pauseVoice(VoiceId voice, bool paused) = 0;
  virtual bool voiceActive(VoiceId voice) const = 0;
  virtual void applyVolume(VoiceId voice, float heardVolume) = 0;

 private:
  struct Voice {
    float volume;
    bool followsListener;
  };

  float heard(const Voice& voice) const;
  void forgetFinishedVoices();

  std::map<std::string, AudioClip, std::less<>> mClips;
  std::unordered_map<VoiceId, Voice> mVoices;
  VoiceId mNextVoice = 1;
  float mListenerVolume = 1.0f;
};

// Volumes arrive from game data: out-of-range and NaN values are pulled into 0..1.
float clampVolume(float volume);

// The device players use when given none: the one the application set, or a
// null device of our own until then.
AudioDevice& defaultAudioDevice();
void setDefaultAudioDevice(AudioDevice* device);

}  // namespace engine::audio
