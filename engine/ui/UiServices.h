#pragma once

#include "engine/input/InputSystem.h"
#include "engine/platform/Clipboard.h"

// What widgets reach beyond their node: the input system (text focus,
// modifier keys) and the clipboard. The application sets both; widgets work
// without them, minus focus and paste.

namespace engine::ui {

input::InputSystem* inputSystem();
void setInputSystem(input::InputSystem* system);
Clipboard* clipboard();
void setClipboard(Clipboard* clipboard);

}  // namespace engine::ui
