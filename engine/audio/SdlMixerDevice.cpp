/*
 * Decodes clips into chunks and maps voices onto mixer channels. startVoice claims a channel and
 * records it in two tables, mChannelOwner by channel and mVoiceChannel by voice; the stop, pause,
 * volume and activity calls go through channelOf, which accepts a channel only when both tables
 * agree. A clip that ends by itself updates neither table, so its entries stay until the channel
 * is reused or the voice is stopped.
 */
#include "engine/audio/SdlMixerDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/core/Log.h"

namespace engine::audio {
namespace {

constexpr int kStartChannels = 32;
bool gMixerOpen = false;

// A clamped volume of 0.5 becomes 64 on SDL_mixer's scale of 0 to 128.
int mixerVolume(float heardVolume) { return static_cast<int>(std::lround(clampVolume(heardVolume) * MIX_MAX_VOLUME)); }

}  // namespace

class SdlMixerDevice::Chunk final : public ClipData {
 public:
  Chunk(std::string path, double seconds, Mix_Chunk* chunk) : ClipData(std::move(path), seconds), mChunk(chunk) {}
  ~Chunk() override { release(); }

  Mix_Chunk* get() const { return mChunk; }
  // Nulling the pointer makes a second call do nothing, so a handle destroyed after the device
  // does not free its chunk again.
  void release() {
    if (mChunk != nullptr) Mix_FreeChunk(mChunk);
    mChunk = nullptr;
  }

 private:
  Mix_Chunk* mChunk;
};

std::unique_ptr<SdlMixerDevice> SdlMixerDevice::open(std::string& error) {
  if (gMixerOpen) {
    error = "the mixer is already open";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);  // WAV needs no decoder; without Ogg only its clips fail
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, 1024) != 0) {
    error = Mix_GetError();
    // A failed open takes back the earlier steps in reverse order, leaving gMixerOpen false for
    // another attempt.
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  // The output may differ from what was requested, and loadClip needs the actual values to turn
  // bytes into seconds.
  Mix_QuerySpec(&frequency, &format, &channels);
  Mix_AllocateChannels(kStartChannels);
  gMixerOpen = true;
  return std::unique_ptr<SdlMixerDevice>(new SdlMixerDevice(frequency, format, channels));
}

SdlMixerDevice::SdlMixerDevice(int frequency, unsigned short format, int channels)
    : mFrequency(frequency), mFormat(format), mOutputChannels(channels), mChannelOwner(kStartChannels, kNoVoice) {}

SdlMixerDevice::~SdlMixerDevice() {
  // Channels stop before their samples are freed, and the chunks must go while the mixer is still
  // open.
  Mix_HaltChannel(-1);
  for (const auto& chunk : mChunks) chunk->release();  // handles outlive us, empty
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gMixerOpen = false;
}

std::shared_ptr<const ClipData> SdlMixerDevice::loadClip(const std::filesystem::path& path) {
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  Mix_Chunk* chunk = file != nullptr ? Mix_LoadWAV_RW(file, 1) : nullptr;
  if (chunk == nullptr) {
    log::message("audio: cannot load " + path.string() + ": " + Mix_GetError());
    return nullptr;
  }
  // The chunk is already converted to the output format, so its byte length is divided by output
  // frames: at 16-bit stereo and 44100 Hz a frame is 4 bytes, and 352800 bytes last 2 seconds.
  const int bytesPerFrame = SDL_AUDIO_BITSIZE(mFormat) / 8 * mOutputChannels;
  const double seconds = bytesPerFrame > 0 && mFrequency > 0
                             ? static_cast<double>(chunk->alen) / (static_cast<double>(bytesPerFrame) * mFrequency)
                             : 0.0;
  auto loaded = std::make_shared<Chunk>(path.string(), seconds, chunk);
  mChunks.push_back(loaded);
  return loaded;
}

int SdlMixerDevice::freeChannel() {
  const int count = static_cast<int>(mChannelOwner.size());
  for (int channel = 0; channel < count; ++channel) {
    // Mix_Playing also counts a paused channel as playing, so a paused voice keeps its channel.
    if (Mix_Playing(channel) == 0) return channel;
  }
  if (count >= kMaximumChannels) return -1;
  // Growth doubles, from 32 to 64, 128 and 256; the first new channel has the old count as its
  // index.
  const int grown = std::min(count * 2, kMaximumChannels);
  Mix_AllocateChannels(grown);
  mChannelOwner.resize(static_cast<std::size_t>(grown), kNoVoice);
  return count;
}

bool SdlMixerDevice::startVoice(VoiceId voice, const ClipData& clip, bool loop, float heardVolume) {
  const auto* chunk = dynamic_cast<const Chunk*>(&clip);
  if (chunk == nullptr || chunk->get() == nullptr) return false;  // another device's clip
  const int channel = freeChannel();
  if (channel < 0) return false;
  // Set before playing, since a channel keeps the volume of its previous voice.
  Mix_Volume(channel, mixerVolume(heardVolume));
  if (Mix_PlayChannel(channel, chunk->get(), loop ? -1 : 0) != channel) return false;

  auto& owner = mChannelOwner[static_cast<std::size_t>(channel)];
  // The previous owner's clip has ended, and without this its entry would linger in the map.
  if (owner != kNoVoice) mVoiceChannel.erase(owner);
  owner = voice;
  mVoiceChannel[voice] = channel;
  return true;
}

int SdlMixerDevice::channelOf(VoiceId voice) const {
  const auto found = mVoiceChannel.find(voice);
  if (found == mVoiceChannel.end()) return -1;
  return mChannelOwner[static_cast<std::size_t>(found->second)] == voice ? found->second : -1;
}

void SdlMixerDevice::stopVoice(VoiceId voice) {
  const int channel = channelOf(voice);
  if (channel >= 0) {
    Mix_HaltChannel(channel);
    mChannelOwner[static_cast<std::size_t>(channel)] = kNoVoice;
  }
  mVoiceChannel.erase(voice);
}

void SdlMixerDevice::pauseVoice(VoiceId voice, bool paused) {
  const int channel = channelOf(voice);
  if (channel < 0) return;
  if (paused) {
    Mix_Pause(channel);
  } else {
    Mix_Resume(channel);
  }
}

bool SdlMixerDevice::voiceActive(VoiceId voice) const {
  const int channel = channelOf(voice);
  return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixerDevice::applyVolume(VoiceId voice, float heardVolume) {
  const int channel = channelOf(voice);
  if (channel >= 0) Mix_Volume(channel, mixerVolume(heardVolume));
}

}  // namespace engine::audio
