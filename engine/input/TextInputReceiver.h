#pragma once

#include <string>

#include "engine/input/KeyCode.h"

// Something that takes typed text: an input field. The input system hands the
// focused receiver what the player types; the application switches the
// platform's text input (on-screen keyboard, IME) on while one has focus.
//
// Text always arrives as valid UTF-8: invalid bytes are dropped before
// delivery. A receiver that is a component loses focus by itself when it is
// destroyed or disabled.

namespace engine::input {

class TextInputReceiver {
 public:
  virtual ~TextInputReceiver() = default;

  // Typed or composed text, to insert at the caret (replacing any selection).
  virtual void onTextInput(const std::string& utf8) = 0;
  // Editing keys: Backspace, Delete, Left, Right, Home, End, Enter. Held keys
  // repeat. Shift and the other modifiers can be read with isKeyDown.
  virtual void onKey(KeyCode key) = 0;
  // Ctrl+V (or Command+V) with the clipboard's text; inserted like typing
  // unless the receiver wants otherwise (say, to drop line breaks).
  virtual void onPaste(const std::string& utf8) { onTextInput(utf8); }
  // Ctrl+A (or Command+A).
  virtual void onSelectAll() {}
  // Focus gained (true) or lost (false); for the caret.
  virtual void onTextFocusChanged(bool /*focused*/) {}
};

}  // namespace engine::input
