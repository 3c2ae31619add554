/*
 * Produces lower-case hex text from OpenSSL's random bytes and SHA-256 digests; a failed OpenSSL
 * call throws, so callers never get partial output.
 */
#include "server/backend/Secrets.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace server::backend {

namespace {

std::string toHex(const unsigned char* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    // High half first: 0xa3 becomes "a3", so the text is twice as long as the data.
    text.push_back(kDigits[data[i] >> 4]);
    text.push_back(kDigits[data[i] & 0x0f]);
  }
  return text;
}

}  // namespace

std::string randomHex(std::size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1) {
    throw std::runtime_error("the random source failed");
  }
  return toHex(buffer.data(), buffer.size());
}

std::string sha256Hex(std::string_view text) {
  // Large enough for any EVP digest; `size` receives the 32 bytes that SHA-256 fills.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  return toHex(digest, size);
}

}  // namespace server::backend
