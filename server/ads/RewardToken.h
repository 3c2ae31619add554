#pragma once
// The completion token of a rewarded view: "<view>.<expires ms>.<mac>",
// where mac is HMAC-SHA256 under the ad service's key of the first two
// parts, in hex. Whoever holds the key checks a token without a lookup;
// that it is used only once is kept by the view's row.
#include <cstdint>
#include <optional>
#include <string>

namespace server::ads {

struct RewardClaim {
  std::string viewId;
  std::int64_t expires = 0;
};

std::string signRewardToken(const std::string& key, const RewardClaim& claim);
// The claim of a well-formed token whose mac matches; nothing otherwise
// (expiry is the caller's to check).
std::optional<RewardClaim> readRewardToken(const std::string& key, const std::string& token);

// The key from hex (at least 16 bytes); nothing for anything else.
std::optional<std::string> keyFromHex(const std::string& hex);

}  // namespace server::ads
