// Statistics, leaderboards and friends of SqlStorage.
#include "server/storage/SqlStorage.h"

namespace server::storage {

namespace {

// Cells are read by position, so both SELECT lists in friends() must keep the order id,
// display_name, avatar_url, social_id, social_name, created_at. A NULL social_id stays an empty
// optional, while a NULL name or URL becomes "". hasCustomId is not selected and keeps its
// default, so it says nothing about a friend's account.
Account friendAccountFrom(const SqlRow& row) {
  Account account;
  account.id = row.text(0);
  account.displayName = row.text(1);
  account.avatarUrl = row.text(2);
  account.socialId = row.optionalText(3);
  account.socialName = row.text(4);
  account.created = row.integer(5);
  return account;
}

}  // namespace

std::vector<StatisticDefinition> SqlStorage::statisticDefinitions() {
  const Lease db = lease();
  std::vector<StatisticDefinition> result;
  for (const auto& row : db->query("SELECT name, reset_period FROM statistic_definitions ORDER BY name")) {
    result.push_back(StatisticDefinition{row.text(0), row.text(1)});
  }
  return result;
}

// Changing the reset period of an existing name leaves the rows in statistics as they are.
void SqlStorage::setStatisticDefinition(const StatisticDefinition& definition) {
  const Lease db = lease();
  db->query(
      "INSERT INTO statistic_definitions (name, reset_period) VALUES ($1, $2) "
      "ON CONFLICT (name) DO UPDATE SET reset_period = excluded.reset_period",
      {definition.name, definition.resetPeriod});
}

std::vector<StatisticValue> SqlStorage::statistics(const std::string& accountId) {
  const Lease db = lease();
  std::vector<StatisticValue> result;
  for (const auto& row :
       db->query("SELECT name, value, version FROM statistics WHERE account_id = $1 ORDER BY name", {accountId})) {
    result.push_back(StatisticValue{row.text(0), row.integer(1), row.integer(2)});
  }
  return result;
}

// The values go in together: an exception on one of them skips commit(), and the destructor of the
// transaction rolls back those already written. The conflict key is account and name without the
// version, so submitting a new version replaces the row of the old one, which then drops out of
// the old version's leaderboard.
void SqlStorage::setStatistics(const std::string& accountId, const std::vector<StatisticValue>& values, Millis now) {
  const Lease db = lease();
  SqlTransaction transaction(*db);
  // For example, 50 stored at time 1000 and sent again at 2000 with the same version keeps 1000,
  // while 60, or 50 under a new version, takes 2000.
  for (const auto& value : values) {
    // The time only moves when the value does, so a repeated submission does
    // not lose a tie to someone who reached the same value later.
    db->query(
        "INSERT INTO statistics (account_id, name, version, value, updated_at) "
        "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (account_id, name) DO UPDATE SET "
        "updated_at = CASE WHEN statistics.value = excluded.value AND "
        "statistics.version = excluded.version THEN statistics.updated_at "
        "ELSE excluded.updated_at END, "
        "version = excluded.version, value = excluded.value",
        {accountId, value.name, value.version, value.value, now});
  }
  transaction.commit();
}

// Positions count from zero and continue from the offset: start 10 with count 3 numbers the rows
// 10, 11 and 12. Ties go to the earlier time, then to the smaller account id, which gives equal
// values a fixed order from page to page.
std::vector<LeaderboardRow> SqlStorage::leaderboard(const std::string& name, std::int64_t version, std::int64_t start,
                                                    std::int64_t count) {
  const Lease db = lease();
  std::vector<LeaderboardRow> result;
  std::int64_t position = start;
  for (const auto& row : db->query("SELECT s.account_id, a.display_name, a.avatar_url, s.value "
                                   "FROM statistics s JOIN accounts a ON a.id = s.account_id "
                                   "WHERE s.name = $1 AND s.version = $2 "
                                   "ORDER BY s.value DESC, s.updated_at, s.account_id LIMIT $3 OFFSET $4",
                                   {name, version, count, start})) {
    result.push_back(LeaderboardRow{position++, row.text(0), row.text(1), row.text(2), row.integer(3)});
  }
  return result;
}

// The position is the number of rows ahead of this account, so first place is 0, as in
// leaderboard().
std::optional<std::int64_t> SqlStorage::leaderboardPosition(const std::string& name, std::int64_t version,
                                                            const std::string& accountId) {
  const Lease db = lease();
  const auto mine = db->query(
      "SELECT value, updated_at FROM statistics "
      "WHERE account_id = $1 AND name = $2 AND version = $3",
      {accountId, name, version});
  // No row for this version means unranked, which must stay distinct from 0, the first place.
  if (mine.empty()) return std::nullopt;
  // The condition spells out the ORDER BY of leaderboard() as comparisons, so the two must change
  // together. With values 90 at time 5, 70 at time 6 and 70 at time 8, the last row has one higher
  // value and one earlier tie ahead of it, giving 2. The comparisons are strict, so the account
  // does not count itself.
  const auto ahead = db->query(
      "SELECT COUNT(*) FROM statistics WHERE name = $1 AND version = $2 AND "
      "(value > $3 OR (value = $3 AND (updated_at < $4 OR "
      "(updated_at = $4 AND account_id < $5))))",
      {name, version, mine.front().integer(0), mine.front().integer(1), accountId});
  return ahead.front().integer(0);
}

std::int64_t SqlStorage::leaderboardSize(const std::string& name, std::int64_t version) {
  const Lease db = lease();
  // COUNT(*) yields a row even when nothing matches, so front() exists and an empty leaderboard
  // gives 0.
  return db->query("SELECT COUNT(*) FROM statistics WHERE name = $1 AND version = $2", {name, version})
      .front()
      .integer(0);
}

// The friendship is stored in one direction only; the friend's own list does not change.
bool SqlStorage::addFriend(const std::string& accountId, const std::string& friendId, Millis now) {
  const Lease db = lease();
  const auto inserted = db->query(
      "INSERT INTO friends (account_id, friend_id, created_at) VALUES ($1, $2, $3) "
      "ON CONFLICT DO NOTHING RETURNING friend_id",
      {accountId, friendId, now});
  // RETURNING gives a row only for a real insert, so a pair already present yields false.
  return !inserted.empty();
}

std::vector<FriendRow> SqlStorage::friends(const std::string& accountId) {
  const Lease db = lease();
  std::vector<FriendRow> result;
  for (const auto& row :
       db->query("SELECT a.id, a.display_name, a.avatar_url, a.social_id, a.social_name, a.created_at "
                 "FROM friends f JOIN accounts a ON a.id = f.friend_id "
                 "WHERE f.account_id = $1 ORDER BY f.created_at, a.id",
                 {accountId})) {
    result.push_back(FriendRow{friendAccountFrom(row), false});
  }
  // These friends come from the social network's list, matched to accounts by social id, so a
  // friend without an account here is left out. The conditions also drop the account itself and
  // anyone already found by the first query, so a friend known both ways appears once, flagged
  // false.
  for (const auto& row :
       db->query("SELECT a.id, a.display_name, a.avatar_url, a.social_id, a.social_name, a.created_at "
                 "FROM social_friends sf JOIN accounts a ON a.social_id = sf.social_id "
                 "WHERE sf.account_id = $1 AND a.id <> $1 AND NOT EXISTS "
                 "(SELECT 1 FROM friends f WHERE f.account_id = $1 AND f.friend_id = a.id) "
                 "ORDER BY a.id",
                 {accountId})) {
    result.push_back(FriendRow{friendAccountFrom(row), true});
  }
  return result;
}

}  // namespace server::storage
