#include "server/backend/TextRules.h"

namespace server::backend {

std::optional<std::size_t> countPlainCharacters(std::string_view text) {
  std::size_t count = 0;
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
      return std::nullopt;
    }
    if (i + length > text.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0) != 0x80) return std::nullopt;
      point = (point << 6) | (next & 0x3f);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kSmallest[length] || point > 0x10ffff) return std::nullopt;  // overlong or too big
    if (point >= 0xd800 && point <= 0xdfff) return std::nullopt;            // surrogate
    if (point < 0x20 || (point >= 0x7f && point <= 0x9f)) return std::nullopt;
    i += length;
    ++count;
  }
  return count;
}

bool isValidDisplayName(std::string_view name) {
  const auto count = countPlainCharacters(name);
  return count && *count >= 1 && *count <= 25;
}

bool isValidKey(std::string_view key, std::size_t maxLength) {
  if (key.empty() || key.size() > maxLength) return false;
  for (const char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace server::backend
