/*
 * Holds two process-wide pointers, null until set. They are not owned here, so whoever sets them
 * must clear them before destroying the objects.
 */
#include "engine/ui/UiServices.h"

namespace engine::ui {

namespace {

input::InputSystem* gInput = nullptr;
Clipboard* gClipboard = nullptr;

}  // namespace

input::InputSystem* inputSystem() { return gInput; }
void setInputSystem(input::InputSystem* system) { gInput = system; }
Clipboard* clipboard() { return gClipboard; }
void setClipboard(Clipboard* clipboard) { gClipboard = clipboard; }

}  // namespace engine::ui
