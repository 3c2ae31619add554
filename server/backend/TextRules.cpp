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

bool isValidDisplayName(std::string_view name) {
  const auto count = countPlainCharacters(name);
  return count && *count >= 1 && *count <= 25;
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
