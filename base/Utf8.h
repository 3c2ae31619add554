#pragma once
// UTF-8 text over utf8proc: strict decoding (no overlong forms, surrogates or
// code points past U+10FFFF), encoding, validation, character boundaries,
// character classes and upper case. Text from outside (the network, the
// keyboard, the clipboard, files) is checked here, and nowhere else.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace base::utf8 {

inline constexpr char32_t kReplacement = U'\uFFFD';

struct Decoded {
  char32_t point = kReplacement;  // kReplacement for an ill-formed sequence
  std::size_t length = 0;         // bytes read: 1 for an ill-formed byte, 0 at the end
  bool wellFormed = false;
};

// The code point whose sequence starts at byte `at`.
Decoded decode(std::string_view text, std::size_t at);

// Appends the UTF-8 sequence of `point` (a scalar value).
void append(std::string& out, char32_t point);

// Bytes before the first ill-formed sequence: text.size() for valid text.
std::size_t validPrefixLength(std::string_view text);
inline bool isValid(std::string_view text) { return validPrefixLength(text) == text.size(); }

// Calls `visit(char32_t)` for each code point; false when the text is not
// valid UTF-8 (checked up to where it breaks) or when `visit` returns false.
template <typename Visit>
bool forEachCodePoint(std::string_view text, Visit&& visit) {
  for (std::size_t at = 0; at < text.size();) {
    const Decoded decoded = decode(text, at);
    if (!decoded.wellFormed || !visit(decoded.point)) return false;
    at += decoded.length;
  }
  return true;
}

// The text without its ill-formed bytes and without NUL, so that it can go on
// to C APIs.
std::string wellFormed(std::string_view text);

// Character positions count code points; an ill-formed byte counts as one.
std::size_t codePointCount(std::string_view text);
// The byte after the character that starts at `at` (text.size() at most).
std::size_t nextBoundary(std::string_view text, std::size_t at);
// The byte where character `index` starts; text.size() for an index past the end.
std::size_t byteOffset(std::string_view text, std::size_t index);
inline std::string_view firstCodePoints(std::string_view text, std::size_t count) {
  return text.substr(0, byteOffset(text, count));
}
// The longest prefix of at most `maxBytes` bytes that ends between characters.
std::string_view prefixOfBytes(std::string_view text, std::size_t maxBytes);

// Unicode's control characters (general category Cc: C0, DEL and C1).
bool isControl(char32_t point);

// Characters that draw nothing by themselves: white space and separators,
// format characters (zero-width space and joiners, the byte order mark),
// default-ignorable code points (such as the Hangul fillers) and combining
// marks, which only change the character before them.
bool isInvisible(char32_t point);

// The bidirectional embeddings, overrides and isolates (U+202A..U+202E,
// U+2066..U+2069), which reorder the text around them when shown.
bool isBidiControl(char32_t point);

// Valid UTF-8 in Unicode's composed form (NFC), so that text typed or sent in
// decomposed form compares and counts like the same text composed; nothing
// for text that is not valid UTF-8.
std::optional<std::string> toNfc(std::string_view text);

// Every letter in its upper case, one code point for one (so "ß" stays "ß");
// ill-formed bytes are kept as they are.
std::string toUpper(std::string_view text);

}  // namespace base::utf8
