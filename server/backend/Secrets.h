#pragma once
// Random secrets and their hashes: tickets and tokens are handed out once
// and only their SHA-256 is kept.
#include <optional>
#include <string>
#include <string_view>

namespace server::backend {

// `bytes` random bytes from OpenSSL as lower-case hex; throws on failure of
// the random source, which must never fall back to something weaker.
std::string randomHex(std::size_t bytes);
std::string sha256Hex(std::string_view text);

}  // namespace server::backend
