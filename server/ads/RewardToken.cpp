/*
 * Makes and checks reward tokens and decodes the key they are signed with. Signing appends the MAC
 * of the view and expiry to that same text. Reading cuts a token at its first two dots, rebuilds
 * the signed text from the parsed values and compares MACs. Both directions build that text with
 * one helper, so a change there alters them together and makes earlier tokens unreadable.
 */
#include "server/ads/RewardToken.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <charconv>

namespace server::ads {

namespace {

std::string hex(const unsigned char* bytes, std::size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

std::string mac(const std::string& key, const std::string& text) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
       text.size(), out, &length);
  return hex(out, length);
}

std::string signedPart(const RewardClaim& claim) {
  std::string text = claim.viewId;
  text += '.';
  text += std::to_string(claim.expires);
  return text;
}

}  // namespace

// The view id must hold no dot: the reader cuts at the first one, so "a.b" would come back as view
// "a" with "b" failing as the expiry.
std::string signRewardToken(const std::string& key, const RewardClaim& claim) {
  std::string token = signedPart(claim);
  token += '.';
  token += mac(key, signedPart(claim));
  return token;
}

std::optional<RewardClaim> readRewardToken(const std::string& key, const std::string& token) {
  if (token.size() > 256) return std::nullopt;
  const auto first = token.find('.');
  const auto second = first == std::string::npos ? first : token.find('.', first + 1);
  // A missing first dot also leaves `second` at npos, so this one test covers both dots.
  if (second == std::string::npos || first == 0) return std::nullopt;
  RewardClaim claim;
  claim.viewId = token.substr(0, first);
  const std::string expires = token.substr(first + 1, second - first - 1);
  const auto [end, error] = std::from_chars(expires.data(), expires.data() + expires.size(), claim.expires);
  // from_chars stops at the first character that is no digit, so "12x" is refused by the end
  // check.
  if (error != std::errc() || end != expires.data() + expires.size() || expires.empty()) return std::nullopt;
  const std::string given = token.substr(second + 1);
  const std::string expected = mac(key, signedPart(claim));
  // Sizes must match first, since CRYPTO_memcmp reads the same length from both; its time does not
  // depend on where they differ.
  if (given.size() != expected.size() || CRYPTO_memcmp(given.data(), expected.data(), given.size()) != 0)
    return std::nullopt;
  return claim;
}

std::optional<std::string> keyFromHex(const std::string& text) {
  if (text.size() < 32 || text.size() % 2 != 0) return std::nullopt;
  std::string key;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
    // Both characters must be consumed: "2f" gives 47, while "4g" stops after the 4 and is
    // refused.
    if (error != std::errc() || end != text.data() + i + 2) return std::nullopt;
    key += static_cast<char>(value);
  }
  return key;
}

}  // namespace server::ads
