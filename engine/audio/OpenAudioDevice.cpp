/*
 * Tries the SDL_mixer device first unless forceNull is set, and otherwise falls back to the silent
 * one, so the caller gets a non-null device on either path.
 */
#include "engine/audio/OpenAudioDevice.h"

#include <string>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlMixerDevice.h"
#include "engine/core/Log.h"

namespace engine::audio {

std::unique_ptr<AudioDevice> openAudioDevice(const AudioOptions& options) {
  if (!options.forceNull) {
    std::string error;
    if (auto device = SdlMixerDevice::open(error)) return device;
    log::message("audio: no sound device (" + error + "), playing silently");
  }
  return std::make_unique<NullAudioDevice>(options.clock);
}

}  // namespace engine::audio
