// The rules for text players send: display names, picture addresses and the
// UTF-8 helpers under them. A name that passes must come back composed, valid
// UTF-8 of at most 25 characters, and pass again unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Utf8.h"
#include "server/backend/TextRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto name = server::backend::displayNameAsKept(text)) {
    if (!base::utf8::isValid(*name) || base::utf8::codePointCount(*name) > 25) __builtin_trap();
    if (server::backend::displayNameAsKept(*name) != name) __builtin_trap();
  }
  server::backend::isValidAvatarUrl(text);
  const std::string upper = base::utf8::toUpper(text);
  const std::string kept = base::utf8::wellFormed(text);
  if (!base::utf8::isValid(kept)) __builtin_trap();
  if (base::utf8::prefixOfBytes(text, size / 2).size() > size / 2) __builtin_trap();
  return 0;
}
