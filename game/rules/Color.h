#pragma once
#include <cstdint>

namespace rules {

// An RGBA colour on the 0-255 scale.
struct Color {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(const Color&, const Color&) = default;

  static constexpr Color white() { return {255, 255, 255, 255}; }
  static constexpr Color black() { return {0, 0, 0, 255}; }
};

}  // namespace rules
