#pragma once

#include "engine/input/InputSystem.h"
#include "engine/platform/Clipboard.h"
#include "engine/render/Surface.h"

#include <functional>

// What widgets reach beyond their node: the input system (text focus,
// modifier keys), the clipboard and a picture of the screen. The
// application sets them; widgets work without them, minus focus, paste and
// pictures.

namespace engine::ui {

input::InputSystem* inputSystem();
void setInputSystem(input::InputSystem* system);
Clipboard* clipboard();
void setClipboard(Clipboard* clipboard);
// The whole screen as the next frame shows it; null when nothing keeps pixels.
render::SurfacePtr captureScreen();
void setScreenCapture(std::function<render::SurfacePtr()> capture);

}  // namespace engine::ui
