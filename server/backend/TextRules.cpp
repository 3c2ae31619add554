/*
 * Decides which texts are acceptable as plain text, display names, avatar URLs and keys. The first
 * two are walked by code point and refuse control characters; the last two are checked byte by
 * byte and accept only ASCII. Only the display name comes back changed, in its composed form.
 */
#include "server/backend/TextRules.h"

#include "base/Utf8.h"

namespace server::backend {

std::optional<std::size_t> countPlainCharacters(std::string_view text) {
  std::size_t count = 0;
  const bool plain = base::utf8::forEachCodePoint(text, [&count](char32_t point) {
    if (base::utf8::isControl(point)) return false;
    ++count;
    return true;
  });
  if (!plain) return std::nullopt;
  return count;
}

// The character limit applies to the composed text, which is also what is returned: e followed by
// U+0301 counts as one character. At least one code point must be visible, so an empty name is
// refused.
std::optional<std::string> displayNameAsKept(std::string_view name) {
  if (name.size() > kMaxDisplayNameBytes) return std::nullopt;
  // As kept, 25 characters are at most 100 bytes, however composing changed them.
  auto composed = base::utf8::toNfc(name);
  if (!composed) return std::nullopt;
  std::size_t count = 0;
  bool visible = false;
  const bool plain = base::utf8::forEachCodePoint(*composed, [&](char32_t point) {
    if (base::utf8::isControl(point) || base::utf8::isBidiControl(point)) return false;
    visible = visible || !base::utf8::isInvisible(point);
    ++count;
    return true;
  });
  if (!plain || !visible || count > kMaxDisplayNameCharacters) return std::nullopt;
  return composed;
}

bool isValidAvatarUrl(std::string_view url) {
  if (url.empty()) return true;
  const bool digits = url.find_first_not_of("0123456789") == std::string_view::npos;
  // Digits alone are accepted up to three long: "999" passes, "1000" does not.
  if (digits) return url.size() <= 3;
  const auto colon = url.find("://");
  if (colon == std::string_view::npos) return false;
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (scheme != "http" && scheme != "https") return false;
  const std::string_view rest = url.substr(colon + 3);
  // Without a delimiter hostEnd is npos and the whole rest counts as the host; a rest of "?a" has
  // an empty host and is refused.
  const auto hostEnd = rest.find_first_of("/?#");
  if (rest.substr(0, hostEnd).empty()) return false;
  // Printable ASCII only: anything else must arrive percent-encoded.
  for (const char c : url) {
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
  }
  return true;
}

bool isValidKey(std::string_view key, std::size_t maxLength) {
  if (key.empty() || key.size() > maxLength) return false;
  for (const char c : key) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace server::backend
