/*
 * Wraps utf8proc behind functions that work on string views and byte offsets. The functions that
 * walk text step through decode, directly or by way of nextBoundary, and move on by the length it
 * reports. That length is at least 1 before the end of the text and 0 at the end, so the loops
 * test the offset against the size first. Nothing is kept between calls.
 */
#include "base/Utf8.h"

#include <utf8proc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace base::utf8 {

Decoded decode(std::string_view text, std::size_t at) {
  if (at >= text.size()) return {kReplacement, 0, false};
  utf8proc_int32_t point = -1;
  const auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                       static_cast<utf8proc_ssize_t>(text.size() - at), &point);
  // utf8proc reports an ill-formed sequence with a negative length. The length given back is 1,
  // not 0, so that a caller's loop moves past the bad byte and tries again at the next one.
  if (length <= 0 || point < 0) return {kReplacement, 1, false};
  return {static_cast<char32_t>(point), static_cast<std::size_t>(length), true};
}

void append(std::string& out, char32_t point) {
  // Four bytes hold the longest UTF-8 sequence.
  utf8proc_uint8_t bytes[4];
  const auto length = utf8proc_encode_char(static_cast<utf8proc_int32_t>(point), bytes);
  out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

std::size_t validPrefixLength(std::string_view text) {
  std::size_t at = 0;
  // Eight bytes at a time while none has its high bit set: most text is ASCII.
  while (at + 8 <= text.size()) {
    std::uint64_t word;
    // Copied rather than read through a cast pointer, since the text may start at any address. The
    // mask has the same bit in each byte, so byte order does not matter.
    std::memcpy(&word, text.data() + at, sizeof word);
    if (word & 0x8080808080808080ull) break;
    at += 8;
  }
  // Starts on a character boundary, because only whole ASCII characters were skipped. It also
  // takes the last bytes that do not fill a word.
  while (at < text.size()) {
    const Decoded decoded = decode(text, at);
    if (!decoded.wellFormed) return at;
    at += decoded.length;
  }
  return at;
}

std::string wellFormed(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Decoded decoded = decode(text, at);
    // NUL is well-formed UTF-8, so it needs its own test.
    if (decoded.wellFormed && decoded.point != U'\0') kept.append(text.substr(at, decoded.length));
    at += decoded.length;
  }
  return kept;
}

std::size_t codePointCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at = nextBoundary(text, at)) ++count;
  return count;
}

std::size_t nextBoundary(std::string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  return at + decode(text, at).length;
}

// In "né!" index 2 steps from 0 to 1 to 3, as é takes two bytes, and gives 3.
std::size_t byteOffset(std::string_view text, std::size_t index) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < index && at < text.size(); ++i) at = nextBoundary(text, at);
  return at;
}

// For "né" and 2 bytes, the step to 1 fits and the step to 3 does not, so "n" is left.
std::string_view prefixOfBytes(std::string_view text, std::size_t maxBytes) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = nextBoundary(text, end);
    if (next > maxBytes) break;
    end = next;
  }
  return text.substr(0, end);
}

bool isControl(char32_t point) {
  return utf8proc_category(static_cast<utf8proc_int32_t>(point)) == UTF8PROC_CATEGORY_CC;
}

bool isInvisible(char32_t point) {
  const auto code = static_cast<utf8proc_int32_t>(point);
  switch (utf8proc_category(code)) {
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME: return true;
    default: break;
  }
  // Catches characters whose category says otherwise: a Hangul filler counts as a letter.
  return utf8proc_get_property(code)->ignorable;
}

bool isBidiControl(char32_t point) {
  return (point >= U'\u202A' && point <= U'\u202E') || (point >= U'\u2066' && point <= U'\u2069');
}

std::optional<std::string> toNfc(std::string_view text) {
  if (!isValid(text)) return std::nullopt;
  if (text.empty()) return std::string();
  utf8proc_uint8_t* composed = nullptr;
  const auto length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), static_cast<utf8proc_ssize_t>(text.size()),
                   &composed, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  // On failure utf8proc leaves no buffer behind; on success the buffer comes from malloc, hence
  // the free below.
  if (length < 0) return std::nullopt;
  std::string out(reinterpret_cast<const char*>(composed), static_cast<std::size_t>(length));
  std::free(composed);
  return out;
}

std::string toUpper(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Decoded decoded = decode(text, at);
    if (decoded.wellFormed) {
      // utf8proc gives ß the capital ẞ; German capitals keep ß, as Unicode's own mapping does.
      const char32_t point =
          decoded.point == U'\u00DF'
              ? decoded.point
              : static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(decoded.point)));
      append(out, point);
    } else {
      out += text[at];
    }
    at += decoded.length;
  }
  return out;
}

}  // namespace base::utf8
