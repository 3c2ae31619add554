#pragma once
// Checks a social-network access token with the social network itself; the
// backend never trusts a token's claims as given.
#include <string>
#include <variant>
#include <vector>

namespace server::backend {

struct VerifiedSocialUser {
  std::string id;
  std::string fullName;
  std::string pictureUrl;
  std::vector<std::string> friendIds;  // social friends, whether they play or not
};

struct InvalidSocialToken {};
struct SocialNetworkUnavailable {};

using SocialVerification = std::variant<VerifiedSocialUser, InvalidSocialToken, SocialNetworkUnavailable>;

class SocialVerifier {
 public:
  virtual ~SocialVerifier() = default;
  virtual SocialVerification verify(const std::string& accessToken) = 0;
};

}  // namespace server::backend
