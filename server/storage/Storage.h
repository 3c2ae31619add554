#pragma once
// The game backend's storage: one interface over SQLite and PostgreSQL.
// Every method may throw StorageError (database unreachable or failing);
// changes that collide with a uniqueness rule throw StorageConflict.
// Times are milliseconds since the Unix epoch, given by the caller's clock.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace server::storage {

using Millis = std::int64_t;

struct Account {
  std::string id;
  bool hasCustomId = false;
  std::optional<std::string> socialId;
  std::string socialName;
  std::string displayName;
  std::string avatarUrl;
  Millis created = 0;
};

struct NewAccount {
  std::string id;
  std::optional<std::string> customIdHash;
  std::optional<std::string> socialId;
  std::string socialName;
  Millis created = 0;
};

struct UserDataRecord {
  std::string value;
  bool isPublic = false;
  Millis updated = 0;
};
using UserData = std::map<std::string, UserDataRecord>;

struct StatisticValue {
  std::string name;
  std::int64_t value = 0;
  std::int64_t version = 0;
};

struct StatisticDefinition {
  std::string name;
  std::string resetPeriod;  // a ResetPeriod name: "Never", "Hour", "Day", "Week", "Month"
};

struct LeaderboardRow {
  std::int64_t position = 0;  // 0-based
  std::string accountId;
  std::string displayName;
  std::string avatarUrl;
  std::int64_t value = 0;
};

struct FriendRow {
  Account account;
  bool viaSocial = false;  // found through the social network's friends, not added
};

struct NewsItem {
  std::int64_t id = 0;
  Millis created = 0;
  std::string title;
  std::string body;
};

struct AnalyticsEvent {
  std::int64_t id = 0;
  std::string accountId;
  std::string name;
  std::string body;  // JSON text, "null" when the event had none
  Millis created = 0;
};

class Storage {
 public:
  virtual ~Storage() = default;

  // Accounts.
  virtual std::optional<Account> accountById(const std::string& id) = 0;
  virtual std::optional<Account> accountByCustomIdHash(const std::string& hash) = 0;
  virtual std::optional<Account> accountBySocialId(const std::string& socialId) = 0;
  // Creates the account with every currency's starting balance at once.
  virtual void createAccount(const NewAccount& account) = 0;
  // For the operator: accounts by creation, newest first, or those whose
  // display name is exactly `displayName`.
  virtual std::vector<Account> accounts(const std::optional<std::string>& displayName, std::int64_t limit) = 0;
  virtual void linkSocialIdentity(const std::string& accountId, const std::string& socialId,
                                  const std::string& socialName) = 0;
  // Replaces the social name and the social network's friend list.
  virtual void setSocialProfile(const std::string& accountId, const std::string& socialName,
                                const std::vector<std::string>& friendSocialIds) = 0;
  virtual void setDisplayName(const std::string& accountId, const std::string& name) = 0;
  virtual void setAvatarUrl(const std::string& accountId, const std::string& url) = 0;

  // Sessions, by the hash of their ticket.
  virtual void addSession(const std::string& ticketHash, const std::string& accountId, Millis expires) = 0;
  virtual std::optional<std::string> sessionAccount(const std::string& ticketHash, Millis now) = 0;
  virtual void removeExpiredSessions(Millis now) = 0;
  // Ends one session (a logout); nothing happens for an unknown ticket.
  virtual void removeSession(const std::string& ticketHash) = 0;
  // Ends the account's sessions but the `count` that expire last.
  virtual void keepNewestSessions(const std::string& accountId, std::size_t count) = 0;

  // Player data. An empty key list reads every key.
  virtual UserData userData(const std::string& accountId, const std::vector<std::string>& keys, bool publicOnly) = 0;
  // Writes all entries together, or nothing (returning false) when the
  // account would then hold more than `maxKeys` keys.
  virtual bool setUserData(const std::string& accountId, const std::map<std::string, std::string>& entries,
                           bool isPublic, Millis now, std::size_t maxKeys) = 0;

  // Virtual currencies.
  virtual std::map<std::string, std::int64_t> currencies() = 0;  // code -> starting balance
  virtual void setCurrency(const std::string& code, std::int64_t startingBalance) = 0;
  virtual std::map<std::string, std::int64_t> balances(const std::string& accountId) = 0;
  // Adds `delta` (negative subtracts); the balance stays within 0..2^31-1.
  virtual std::int64_t changeBalance(const std::string& accountId, const std::string& code, std::int64_t delta) = 0;

  // Statistics and leaderboards; a version is the reset period a value
  // belongs to, so a reset is a new version and needs no bulk delete.
  virtual std::vector<StatisticDefinition> statisticDefinitions() = 0;
  virtual void setStatisticDefinition(const StatisticDefinition& definition) = 0;
  virtual std::vector<StatisticValue> statistics(const std::string& accountId) = 0;
  virtual void setStatistics(const std::string& accountId, const std::vector<StatisticValue>& values, Millis now) = 0;
  // Ordered by value (highest first), then by who reached it first.
  virtual std::vector<LeaderboardRow> leaderboard(const std::string& name, std::int64_t version, std::int64_t start,
                                                  std::int64_t count) = 0;
  virtual std::optional<std::int64_t> leaderboardPosition(const std::string& name, std::int64_t version,
                                                          const std::string& accountId) = 0;
  virtual std::int64_t leaderboardSize(const std::string& name, std::int64_t version) = 0;

  // Friends: added ones plus social-network friends who have an account.
  virtual bool addFriend(const std::string& accountId, const std::string& friendId, Millis now) = 0;
  virtual std::vector<FriendRow> friends(const std::string& accountId) = 0;

  // Title data, news and analytics.
  virtual std::map<std::string, std::string> titleData() = 0;
  virtual void setTitleData(const std::string& key, const std::optional<std::string>& value) = 0;
  virtual void addNews(const std::string& title, const std::string& body, Millis now) = 0;
  virtual std::vector<NewsItem> latestNews(std::int64_t count) = 0;  // newest first
  virtual void addEvent(const std::string& accountId, const std::string& name, const std::string& body, Millis now) = 0;
  // Oldest first; `afterId` pages through them.
  virtual std::vector<AnalyticsEvent> events(const std::optional<std::string>& name, std::int64_t afterId,
                                             std::int64_t limit) = 0;
};

}  // namespace server::storage
