#pragma once

#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Clock.h"

// The game never fails for want of sound: when SDL_mixer cannot open an
// output (no sound card, a server, CI, headless runs) the null device takes
// over without a word beyond the engine log.

namespace engine::audio {

struct AudioOptions {
  bool forceNull = false;        // headless: do not even try
  const Clock* clock = nullptr;  // for the null device's one-shot lengths
};

std::unique_ptr<AudioDevice> openAudioDevice(const AudioOptions& options = {});

}  // namespace engine::audio
