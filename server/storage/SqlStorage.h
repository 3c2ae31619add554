#pragma once
// Storage and SocialStore over a pool of SqlConnections; the same SQL serves
// both engines. Each call borrows one connection for its whole work (a
// transaction never spans two), so one instance may be shared by several
// server threads: with one connection they take turns, with more (PostgreSQL)
// as many calls run at once. Every statement is written so that concurrent
// calls, from this process or another node, never lose an update.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "server/storage/SocialStore.h"
#include "server/storage/SqlConnection.h"
#include "server/storage/Storage.h"

namespace server::storage {

// Brings the schema to the newest version; returns that version.
int migrate(SqlConnection& connection);

class SqlStorage final : public Storage, public SocialStore {
 public:
  using ConnectionFactory = std::function<std::unique_ptr<SqlConnection>()>;

  // Migrates the schema before first use; throws StorageError.
  explicit SqlStorage(std::unique_ptr<SqlConnection> connection);
  // Up to `connections` connections from `factory`: one at once (migrated),
  // the others when calls overlap.
  SqlStorage(ConnectionFactory factory, std::size_t connections);

  std::size_t maxConnections() const { return mMaxConnections; }

  std::optional<Account> accountById(const std::string& id) override;
  std::optional<Account> accountByCustomIdHash(const std::string& hash) override;
  std::optional<Account> accountBySocialId(const std::string& socialId) override;
  std::vector<Account> accounts(const std::optional<std::string>& displayName, std::int64_t limit) override;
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
  // Ranks by expiry, not by creation: of sessions expiring at 100, 200 and 300, a count of 2 ends
  // the one at 100.
  void keepNewestSessions(const std::string& accountId, std::size_t count) override;

  // A caller that filters its key list down to nothing gets every key, so it must handle that case
  // before calling.
  UserData userData(const std::string& accountId, const std::vector<std::string>& keys, bool publicOnly) override;
  // The limit applies to the total after the write. With 9 keys held and maxKeys 10, two new keys
  // are refused together, while overwriting two held keys adds nothing to the total.
  bool setUserData(const std::string& accountId, const std::map<std::string, std::string>& entries, bool isPublic,
                   Millis now, std::size_t maxKeys) override;

  std::map<std::string, std::int64_t> currencies() override;
  void setCurrency(const std::string& code, std::int64_t startingBalance) override;
  std::map<std::string, std::int64_t> balances(const std::string& accountId) override;
  // The allowed range is far narrower than the type: 2147483647 plus 1 fits std::int64_t but is no
  // valid balance.
  std::int64_t changeBalance(const std::string& accountId, const std::string& code, std::int64_t delta) override;

  std::vector<StatisticDefinition> statisticDefinitions() override;
  void setStatisticDefinition(const StatisticDefinition& definition) override;
  std::vector<StatisticValue> statistics(const std::string& accountId) override;
  void setStatistics(const std::string& accountId, const std::vector<StatisticValue>& values, Millis now) override;
  std::vector<LeaderboardRow> leaderboard(const std::string& name, std::int64_t version, std::int64_t start,
                                          std::int64_t count) override;
  // Has to rank as leaderboard does, ties included, or a player's own position would disagree with
  // the listed rows.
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
  // To page, pass the last id received as afterId: with ids 1 to 250 and a limit of 100, use 0,
  // then 100, then 200.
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

  // Runs `work(SqlConnection&)` on a connection of its own, for the parts of
  // the server that keep tables of their own (the ad service).
  template <class Work>
  auto withConnection(Work&& work) {
    const Lease db = lease();
    return work(*db);
  }

 private:
  // A borrowed connection, given back when the lease goes.
  class Lease {
   public:
    Lease(SqlStorage& owner, std::unique_ptr<SqlConnection> connection)
        : mOwner(owner), mConnection(std::move(connection)) {}
    ~Lease() { mOwner.giveBack(std::move(mConnection)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    SqlConnection* operator->() const { return mConnection.get(); }
    SqlConnection& operator*() const { return *mConnection; }

   private:
    SqlStorage& mOwner;
    std::unique_ptr<SqlConnection> mConnection;
  };

  // Waits for an idle connection, or makes one while fewer than the most.
  Lease lease();
  void giveBack(std::unique_ptr<SqlConnection> connection);
  std::optional<Account> oneAccount(std::string_view sql, const std::string& param);

  ConnectionFactory mFactory;  // empty: the one connection given
  std::size_t mMaxConnections;
  std::mutex mMutex;
  std::condition_variable mReturned;
  std::vector<std::unique_ptr<SqlConnection>> mIdle;
  std::size_t mMade = 0;
};

}  // namespace server::storage
