/*
 * Process-wide slots for the services widgets use; the pointers are stored without ownership, so
 * whoever sets one must clear it before the object goes.
 */
#include "engine/ui/UiServices.h"

namespace engine::ui {

namespace {

input::InputSystem* gInput = nullptr;
Clipboard* gClipboard = nullptr;
// Built on first use, so it exists however early it is set.
std::function<render::SurfacePtr()>& screenCapture() {
  static std::function<render::SurfacePtr()> capture;
  return capture;
}

}  // namespace

input::InputSystem* inputSystem() { return gInput; }
void setInputSystem(input::InputSystem* system) { gInput = system; }
Clipboard* clipboard() { return gClipboard; }
void setClipboard(Clipboard* clipboard) { gClipboard = clipboard; }
render::SurfacePtr captureScreen() { return screenCapture() ? screenCapture()() : nullptr; }
void setScreenCapture(std::function<render::SurfacePtr()> capture) { screenCapture() = std::move(capture); }

}  // namespace engine::ui
