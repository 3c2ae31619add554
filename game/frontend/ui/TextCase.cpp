#include "frontend/ui/TextCase.h"

namespace game::frontend {

std::string toUpperCase(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte >= 'a' && byte <= 'z') {
      out += char(byte - 32);
      continue;
    }
    if (i + 1 < utf8.size()) {
      const auto next = static_cast<unsigned char>(utf8[i + 1]);
      // U+00E0..U+00FE but U+00F7 (division sign): 0xC3 0xA0..0xBE.
      if (byte == 0xC3 && next >= 0xA0 && next <= 0xBE && next != 0xB7) {
        out += char(0xC3);
        out += char(next - 0x20);
        ++i;
        continue;
      }
      // U+0153 (oe) to U+0152.
      if (byte == 0xC5 && next == 0x93) {
        out += char(0xC5);
        out += char(0x92);
        ++i;
        continue;
      }
    }
    out += char(byte);
  }
  return out;
}

}  // namespace game::frontend
