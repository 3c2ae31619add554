#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Keys the engine knows, independent of SDL: the application translates its
// key events into these. Keys outside the list arrive as Unknown and are only
// worth tracking for nothing; they are ignored.

namespace engine::input {

enum class KeyCode : std::uint8_t {
  Unknown,
  // the back key: Escape on desktops, Back on phones
  Escape,
  Back,
  // editing and navigation
  Enter,
  Tab,
  Space,
  Backspace,
  Delete,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  // modifiers
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  LeftSuper,  // Command on macOS; Ctrl+V and Command+V both paste
  RightSuper,
  // letters and digits
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count  // not a key: the number of codes
};

inline constexpr std::size_t kKeyCodeCount = static_cast<std::size_t>(KeyCode::Count);

inline constexpr bool isBackKey(KeyCode key) { return key == KeyCode::Escape || key == KeyCode::Back; }

std::string_view keyName(KeyCode key);

}  // namespace engine::input
