#pragma once
// The interface's short sounds, played over whatever plays, when the sound
// manager exists.
#include "audio/AudioClips.h"

namespace game::frontend {

void playUISound(AudioClips clip);

}  // namespace game::frontend
