#pragma once
// Strict UTF-8 decoding (no overlong forms, surrogates or points past
// U+10FFFF), shared by every check of text that arrives from outside.
#include <cstddef>
#include <string_view>

namespace server {

// Calls `visit(char32_t)` for each code point; false when the text is not
// valid UTF-8 or when `visit` returns false.
template <typename Visit>
bool forEachCodePoint(std::string_view text, Visit&& visit) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t point = 0;
    if (lead < 0x80) {
      length = 1;
      point = lead;
    } else if ((lead & 0xe0) == 0xc0) {
      length = 2;
      point = lead & 0x1f;
    } else if ((lead & 0xf0) == 0xe0) {
      length = 3;
      point = lead & 0x0f;
    } else if ((lead & 0xf8) == 0xf0) {
      length = 4;
      point = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0) != 0x80) return false;
      point = (point << 6) | (next & 0x3f);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kSmallest[length] || point > 0x10ffff) return false;  // overlong or too big
    if (point >= 0xd800 && point <= 0xdfff) return false;             // surrogate
    if (!visit(point)) return false;
    i += length;
  }
  return true;
}

// Whole-text check with a fast path for runs of ASCII.
bool isValidUtf8(std::string_view text);

}  // namespace server
