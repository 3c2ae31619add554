#pragma once

#include <SDL.h>

#include "engine/input/KeyCode.h"

// SDL's keys in the engine's terms.

namespace engine::app {

input::KeyCode keyCodeOf(SDL_Keycode key);

}  // namespace engine::app
