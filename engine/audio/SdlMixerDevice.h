#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"

// Sound through SDL_mixer: every clip (effects and music alike) is decoded
// once into memory with Mix_LoadWAV_RW (WAV, Ogg and whatever else the
// library reads) and each voice plays on a mixer channel of its own. Channels
// grow when all are busy, up to kMaximumChannels; past that a new voice is
// dropped. SDL_mixer is one per process: while one device is open, opening
// another fails.

namespace engine::audio {

class SdlMixerDevice final : public AudioDevice {
 public:
  static constexpr int kMaximumChannels = 256;

  // Starts SDL's audio subsystem and opens the mixer; null with the reason in
  // `error` when there is no usable audio device.
  static std::unique_ptr<SdlMixerDevice> open(std::string& error);
  ~SdlMixerDevice() override;

  std::string_view name() const override { return "sdl_mixer"; }

 protected:
  std::shared_ptr<const ClipData> loadClip(const std::filesystem::path& path) override;
  bool startVoice(VoiceId voice, const ClipData& clip, bool loop, float heardVolume) override;
  void stopVoice(VoiceId voice) override;
  void pauseVoice(VoiceId voice, bool paused) override;
  bool voiceActive(VoiceId voice) const override;
  void applyVolume(VoiceId voice, float heardVolume) override;

 private:
  class Chunk;

  SdlMixerDevice(int frequency, unsigned short format, int channels);
  int freeChannel();
  // The voice's channel while the voice still owns it, else -1.
  int channelOf(VoiceId voice) const;

  int mFrequency;
  unsigned short mFormat;
  int mOutputChannels;
  std::vector<VoiceId> mChannelOwner;
  std::unordered_map<VoiceId, int> mVoiceChannel;
  std::vector<std::shared_ptr<Chunk>> mChunks;  // freed before the mixer closes
};

}  // namespace engine::audio
