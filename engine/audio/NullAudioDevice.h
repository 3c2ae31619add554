#pragma once

#include <unordered_map>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Clock.h"

// Plays nothing and keeps every state: for headless runs, servers, tests and
// machines without sound. Clips load when their file is a readable WAV or Ogg
// Vorbis file, so a missing clip behaves as on a real device.
//
// A looping voice stays active until stopped. A voice that does not loop
// ends once its clip's length has passed on the given clock, time spent
// paused not counted; without a clock it ends at once.

namespace engine::audio {

class NullAudioDevice final : public AudioDevice {
 public:
  explicit NullAudioDevice(const Clock* clock = nullptr) : mClock(clock) {}

  std::string_view name() const override { return "null"; }

 protected:
  std::shared_ptr<const ClipData> loadClip(const std::filesystem::path& path) override;
  bool startVoice(VoiceId voice, const ClipData& clip, bool loop, float heardVolume) override;
  void stopVoice(VoiceId voice) override { mVoices.erase(voice); }
  void pauseVoice(VoiceId voice, bool paused) override;
  bool voiceActive(VoiceId voice) const override;
  void applyVolume(VoiceId, float) override {}

 private:
  struct Voice {
    double seconds;
    bool loop;
    double startedAt;
    double pausedAt;  // when paused, else negative
    double pausedFor;
  };

  double now() const { return mClock != nullptr ? mClock->now() : 0.0; }

  const Clock* mClock;
  std::unordered_map<VoiceId, Voice> mVoices;
};

}  // namespace engine::audio
