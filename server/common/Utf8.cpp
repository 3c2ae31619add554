#include "server/common/Utf8.h"

#include <cstdint>
#include <cstring>

namespace server {

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  // Eight bytes at a time while none has its high bit set.
  while (i + 8 <= text.size()) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if (word & 0x8080808080808080ull) break;
    i += 8;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return forEachCodePoint(text.substr(i), [](char32_t) { return true; });
}

}  // namespace server
