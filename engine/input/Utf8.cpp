/*
 * Filters text in one pass from the front, copying whole well-formed sequences and stepping over
 * bytes that start none.
 */
#include "engine/input/Utf8.h"

#include <cstdint>

namespace engine::input {
namespace {

// Length of the well-formed sequence starting at text[at], or 0.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;

  std::size_t length = 0;
  std::uint32_t codePoint = 0;
  // C0 and C1 could only begin overlong forms, so leaving them out here spares two-byte sequences
  // a range check below.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
  }
  if (length == 3 && codePoint < 0x800) return 0;  // overlong
  if (length == 4 && (codePoint < 0x10000 || codePoint > 0x10FFFF)) return 0;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;  // surrogate
  return length;
}

}  // namespace

std::string validUtf8(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = sequenceLength(text, at);
    if (length == 0) {
      // Skips one byte only, so a good character right behind a broken lead survives: E2 41 keeps
      // the "A".
      ++at;
      continue;
    }
    if (!(length == 1 && text[at] == '\0')) valid.append(text.substr(at, length));
    at += length;
  }
  return valid;
}

}  // namespace engine::input
