#pragma once
// What the social-network stand-in keeps: test identities, their friends,
// access tokens (by hash) and the requests, shares and posts it received.
#include <optional>
#include <string>
#include <vector>

#include "server/storage/Storage.h"

namespace server::storage {

struct SocialIdentity {
  std::string id;
  std::string name;
  std::string pictureUrl;
};

struct SocialRecord {
  std::int64_t id = 0;
  std::string identityId;
  std::string kind;  // "apprequest", "feed", "photo"
  std::string body;  // JSON text
  Millis created = 0;
};

class SocialStore {
 public:
  virtual ~SocialStore() = default;
  virtual void createSocialIdentity(const SocialIdentity& identity, const std::string& loginCodeHash) = 0;
  virtual std::optional<SocialIdentity> socialIdentity(const std::string& id) = 0;
  virtual std::optional<std::string> socialLoginCodeHash(const std::string& id) = 0;
  virtual void addSocialFriendship(const std::string& first, const std::string& second) = 0;
  virtual std::vector<SocialIdentity> socialFriends(const std::string& id) = 0;
  virtual void addSocialToken(const std::string& tokenHash, const std::string& identityId, Millis expires) = 0;
  virtual std::optional<std::string> socialTokenIdentity(const std::string& tokenHash, Millis now) = 0;
  virtual void addSocialRecord(const SocialRecord& record) = 0;
  virtual std::vector<SocialRecord> socialRecords(const std::optional<std::string>& kind) = 0;
};

}  // namespace server::storage
