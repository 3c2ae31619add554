#pragma once
// Storage and SocialStore over one SqlConnection; the same SQL serves both
// engines. Calls are serialised by a mutex, so one instance may be shared by
// several server threads.
#include <memory>
#include <mutex>

#include "server/storage/SocialStore.h"
#include "server/storage/SqlConnection.h"
#include "server/storage/Storage.h"

namespace server::storage {

// Brings the schema to the newest version; returns that version.
int migrate(SqlConnection& connection);

class SqlStorage final : public Storage, public SocialStore {
 public:
  // Migrates the schema before first use; throws StorageError.
  explicit SqlStorage(std::unique_ptr<SqlConnection> connection);

  std::optional<Account> accountById(const std::string& id) override;
  std::optional<Account> accountByCustomIdHash(const std::string& hash) override;
  std::optional<Account> accountBySocialId(const std::string& socialId) override;
  void createAccount(const NewAccount& account) override;
  void linkSocialIdentity(const std::string& accountId, const std::string& socialId,
                          const std::string& socialName) override;
  void setSocialProfile(const std::string& accountId, const std::string& socialName,
                        const std::vector<std::string>& friendSocialIds) override;
  void setDisplayName(const std::string& accountId, const std::string& name) override;
  void setAvatarUrl(const std::string& accountId, const std::string& url) override;

  void addSession(const std::string& ticketHash, const std::string& accountId, Millis expires) override;
  std::optional<std::string> sessionAccount(const std::string& ticketHash, Millis now) override;
  void removeExpiredSessions(Millis now) override;
  void removeSession(const std::string& ticketHash) override;
  void keepNewestSessions(const std::string& accountId, std::size_t count) override;

  UserData userData(const std::string& accountId, const std::vector<std::string>& keys, bool publicOnly) override;
  bool setUserData(const std::string& accountId, const std::map<std::string, std::string>& entries, bool isPublic,
                   Millis now, std::size_t maxKeys) override;

  std::map<std::string, std::int64_t> currencies() override;
  void setCurrency(const std::string& code, std::int64_t startingBalance) override;
  std::map<std::string, std::int64_t> balances(const std::string& accountId) override;
  std::int64_t changeBalance(const std::string& accountId, const std::string& code, std::int64_t delta) override;

  std::vector<StatisticDefinition> statisticDefinitions() override;
  void setStatisticDefinition(const StatisticDefinition& definition) override;
  std::vector<StatisticValue> statistics(const std::string& accountId) override;
  void setStatistics(const std::string& accountId, const std::vector<StatisticValue>& values, Millis now) override;
  std::vector<LeaderboardRow> leaderboard(const std::string& name, std::int64_t version, std::int64_t start,
                                          std::int64_t count) override;
  std::optional<std::int64_t> leaderboardPosition(const std::string& name, std::int64_t version,
                                                  const std::string& accountId) override;
  std::int64_t leaderboardSize(const std::string& name, std::int64_t version) override;

  bool addFriend(const std::string& accountId, const std::string& friendId, Millis now) override;
  std::vector<FriendRow> friends(const std::string& accountId) override;

  std::map<std::string, std::string> titleData() override;
  void setTitleData(const std::string& key, const std::optional<std::string>& value) override;
  void addNews(const std::string& title, const std::string& body, Millis now) override;
  std::vector<NewsItem> latestNews(std::int64_t count) override;
  void addEvent(const std::string& accountId, const std::string& name, const std::string& body, Millis now) override;
  std::vector<AnalyticsEvent> events(const std::optional<std::string>& name, std::int64_t afterId,
                                     std::int64_t limit) override;

  void createSocialIdentity(const SocialIdentity& identity, const std::string& loginCodeHash) override;
  std::optional<SocialIdentity> socialIdentity(const std::string& id) override;
  std::optional<std::string> socialLoginCodeHash(const std::string& id) override;
  void addSocialFriendship(const std::string& first, const std::string& second) override;
  std::vector<SocialIdentity> socialFriends(const std::string& id) override;
  void addSocialToken(const std::string& tokenHash, const std::string& identityId, Millis expires) override;
  std::optional<std::string> socialTokenIdentity(const std::string& tokenHash, Millis now) override;
  void addSocialRecord(const SocialRecord& record) override;
  std::vector<SocialRecord> socialRecords(const std::optional<std::string>& kind) override;

  // Runs `work(SqlConnection&)` under the storage's lock, for the parts of
  // the server that keep tables of their own (the ad service).
  template <class Work>
  auto withConnection(Work&& work) {
    std::lock_guard lock(mMutex);
    return work(*mDb);
  }

 private:
  std::optional<Account> oneAccount(std::string_view sql, const std::string& param);

  std::mutex mMutex;
  std::unique_ptr<SqlConnection> mDb;
};

}  // namespace server::storage
