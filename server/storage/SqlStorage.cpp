/*
 * Runs account, session, user data, currency, news and event calls as SQL on pooled connections. A
 * method first takes a lease, then sends constant SQL with its values as parameters and turns the
 * result cells into plain structs by column position. Methods that must write several rows
 * together open a SqlTransaction after the lease; being declared later, it is destroyed first, so
 * a rollback happens before the connection returns to the pool. The mutex guards only the idle
 * list and the count of connections made, and is not held while a statement runs.
 */
#include "server/storage/SqlStorage.h"

#include <algorithm>

#include "server/storage/StorageError.h"

namespace server::storage {

namespace {

// The order here is the contract with accountFrom(), which reads by position. The custom id hash
// is only tested for presence, so the hash itself is not loaded.
constexpr std::string_view kAccountColumns =
    "id, custom_id_hash IS NOT NULL, social_id, social_name, display_name, avatar_url, created_at";

Account accountFrom(const SqlRow& row) {
  Account account;
  account.id = row.text(0);
  account.hasCustomId = row.integer(1) != 0;
  account.socialId = row.optionalText(2);
  account.socialName = row.text(3);
  account.displayName = row.text(4);
  account.avatarUrl = row.text(5);
  account.created = row.integer(6);
  return account;
}

// The condition is pasted into the statement as it is, so it must be constant text, with values
// left to $1 and so on.
std::string accountQuery(std::string_view where) {
  return "SELECT " + std::string(kAccountColumns) + " FROM accounts WHERE " + std::string(where);
}

}  // namespace

// With no factory and a limit of one, lease() cannot make more connections; overlapping calls wait
// for this one.
SqlStorage::SqlStorage(std::unique_ptr<SqlConnection> connection) : mMaxConnections(1) {
  if (!connection) throw StorageError("no database connection");
  migrate(*connection);
  mIdle.push_back(std::move(connection));
  mMade = 1;
}

// A count of 0 is raised to 1, to match the connection made right away. Only that first connection
// is migrated; those made later by lease() are not, so the factory must open the same database
// each time.
SqlStorage::SqlStorage(ConnectionFactory factory, std::size_t connections)
    : mFactory(std::move(factory)), mMaxConnections(std::max<std::size_t>(connections, 1)) {
  auto first = mFactory();
  if (!first) throw StorageError("no database connection");
  migrate(*first);
  mIdle.push_back(std::move(first));
  mMade = 1;
}

// Gives out an idle connection if there is one, otherwise makes one if the limit allows, otherwise
// sleeps until giveBack() or a failed attempt wakes it. A thread that holds a lease and asks for
// another can wait on itself: with a limit of one it would never wake, so methods here must not
// call each other while holding one.
SqlStorage::Lease SqlStorage::lease() {
  std::unique_lock lock(mMutex);
  // The check is a loop because a wakeup may be spurious, or another thread may have taken the
  // connection first.
  while (mIdle.empty()) {
    if (mFactory && mMade < mMaxConnections) {
      // Counting before unlocking reserves the place: with a limit of 4 and 3 made, one thread
      // raises the count to 4 and the next one waits instead of making a fifth.
      ++mMade;  // made outside the lock: connecting may take a while
      lock.unlock();
      try {
        auto made = mFactory();
        if (!made) throw StorageError("no database connection");
        // The new connection goes straight to the caller and enters mIdle only when its lease
        // ends. Lease can be neither copied nor moved, so it has to be built in the return
        // statement.
        return Lease(*this, std::move(made));
      } catch (...) {
        // The reserved place is released and one waiter woken, because that waiter may now make a
        // connection itself. Without this, failed attempts would use up the limit for good.
        lock.lock();
        --mMade;
        mReturned.notify_one();
        throw;
      }
    }
    mReturned.wait(lock);
  }
  // The most recently returned connection is reused first.
  auto connection = std::move(mIdle.back());
  mIdle.pop_back();
  return Lease(*this, std::move(connection));
}

// Called by the destructor of Lease. The lock ends before the notification so that the woken
// thread can take the mutex at once; one connection came back, so one waiter is enough.
void SqlStorage::giveBack(std::unique_ptr<SqlConnection> connection) {
  {
    std::lock_guard lock(mMutex);
    mIdle.push_back(std::move(connection));
  }
  mReturned.notify_one();
}

// The SQL must select kAccountColumns and take exactly one parameter. The lease is taken here, so
// the lookups below must not hold one of their own.
std::optional<Account> SqlStorage::oneAccount(std::string_view sql, const std::string& param) {
  const Lease db = lease();
  const auto rows = db->query(sql, {param});
  if (rows.empty()) return std::nullopt;
  return accountFrom(rows.front());
}

std::optional<Account> SqlStorage::accountById(const std::string& id) {
  static const std::string sql = accountQuery("id = $1");
  return oneAccount(sql, id);
}

std::optional<Account> SqlStorage::accountByCustomIdHash(const std::string& hash) {
  static const std::string sql = accountQuery("custom_id_hash = $1");
  return oneAccount(sql, hash);
}

std::optional<Account> SqlStorage::accountBySocialId(const std::string& socialId) {
  static const std::string sql = accountQuery("social_id = $1");
  return oneAccount(sql, socialId);
}

// accountQuery() needs a condition, hence "1 = 1" for the unfiltered list. The limit is $1 there
// but $2 when a name comes first. The id breaks ties between accounts created at the same time.
std::vector<Account> SqlStorage::accounts(const std::optional<std::string>& displayName, std::int64_t limit) {
  static const std::string all = accountQuery("1 = 1") + " ORDER BY created_at DESC, id LIMIT $1";
  static const std::string named = accountQuery("display_name = $1") + " ORDER BY created_at DESC, id LIMIT $2";
  const Lease db = lease();
  const auto rows = displayName ? db->query(named, {*displayName, limit}) : db->query(all, {limit});
  std::vector<Account> found;
  for (const auto& row : rows) found.push_back(accountFrom(row));
  return found;
}

// The account and its starting balances appear together or not at all.
void SqlStorage::createAccount(const NewAccount& account) {
  const Lease db = lease();
  SqlTransaction transaction(*db);
  // Missing ids are stored as NULL, not "": an empty string would pass the IS NOT NULL test in
  // kAccountColumns and make hasCustomId true.
  const SqlValue customId = account.customIdHash ? SqlValue(*account.customIdHash) : SqlValue();
  const SqlValue socialId = account.socialId ? SqlValue(*account.socialId) : SqlValue();
  db->query(
      "INSERT INTO accounts (id, custom_id_hash, social_id, social_name, created_at) "
      "VALUES ($1, $2, $3, $4, $5)",
      {account.id, customId, socialId, account.socialName, account.created});
  // Copies one balance row for each currency defined now. A currency added later has no row for
  // this account until changeBalance() creates it.
  db->query(
      "INSERT INTO balances (account_id, code, amount) "
      "SELECT CAST($1 AS TEXT), code, starting_balance FROM currencies",
      {account.id});
  transaction.commit();
}

// Replaces an earlier link. An unknown account id updates no row and raises no error.
void SqlStorage::linkSocialIdentity(const std::string& accountId, const std::string& socialId,
                                    const std::string& socialName) {
  const Lease db = lease();
  db->query("UPDATE accounts SET social_id = $2, social_name = $3 WHERE id = $1", {accountId, socialId, socialName});
}

// The friend list is replaced, not merged, so an empty list clears it. Deleting and inserting in
// one transaction keeps the old list if an insert fails, and ON CONFLICT absorbs ids that occur
// twice in the input.
void SqlStorage::setSocialProfile(const std::string& accountId, const std::string& socialName,
                                  const std::vector<std::string>& friendSocialIds) {
  const Lease db = lease();
  SqlTransaction transaction(*db);
  db->query("UPDATE accounts SET social_name = $2 WHERE id = $1", {accountId, socialName});
  db->query("DELETE FROM social_friends WHERE account_id = $1", {accountId});
  for (const auto& socialId : friendSocialIds) {
    db->query(
        "INSERT INTO social_friends (account_id, social_id) VALUES ($1, $2) "
        "ON CONFLICT DO NOTHING",
        {accountId, socialId});
  }
  transaction.commit();
}

void SqlStorage::setDisplayName(const std::string& accountId, const std::string& name) {
  const Lease db = lease();
  db->query("UPDATE accounts SET display_name = $2 WHERE id = $1", {accountId, name});
}

void SqlStorage::setAvatarUrl(const std::string& accountId, const std::string& url) {
  const Lease db = lease();
  db->query("UPDATE accounts SET avatar_url = $2 WHERE id = $1", {accountId, url});
}

void SqlStorage::addSession(const std::string& ticketHash, const std::string& accountId, Millis expires) {
  const Lease db = lease();
  db->query("INSERT INTO sessions (ticket_hash, account_id, expires_at) VALUES ($1, $2, $3)",
            {ticketHash, accountId, expires});
}

// This test and the one in removeExpiredSessions() are exact opposites: a session with expiry 5000
// is refused at 5000 and can be removed at that same moment.
std::optional<std::string> SqlStorage::sessionAccount(const std::string& ticketHash, Millis now) {
  const Lease db = lease();
  const auto rows =
      db->query("SELECT account_id FROM sessions WHERE ticket_hash = $1 AND expires_at > $2", {ticketHash, now});
  if (rows.empty()) return std::nullopt;
  return rows.front().text(0);
}

void SqlStorage::removeSession(const std::string& ticketHash) {
  const Lease db = lease();
  db->query("DELETE FROM sessions WHERE ticket_hash = $1", {ticketHash});
}

// Newest means latest expiry: with expiries 100, 200 and 300 and a count of 2, the session at 100
// goes. A count of 0 removes them all. The ticket hash decides between equal expiries, so the
// choice is repeatable.
void SqlStorage::keepNewestSessions(const std::string& accountId, std::size_t count) {
  const Lease db = lease();
  db->query(
      "DELETE FROM sessions WHERE account_id = $1 AND ticket_hash NOT IN "
      "(SELECT ticket_hash FROM sessions WHERE account_id = $1 ORDER BY expires_at DESC, ticket_hash LIMIT $2)",
      {accountId, static_cast<std::int64_t>(count)});
}

void SqlStorage::removeExpiredSessions(Millis now) {
  const Lease db = lease();
  db->query("DELETE FROM sessions WHERE expires_at <= $1", {now});
}

// An empty key list asks for everything, not for nothing. Keys that are missing, or private when
// only public ones are wanted, are simply absent from the result.
UserData SqlStorage::userData(const std::string& accountId, const std::vector<std::string>& keys, bool publicOnly) {
  const Lease db = lease();
  // is_public holds 0 or 1, so a minimum of 0 lets both through and 1 only the public ones; one
  // SQL text serves both cases.
  const std::int64_t minimumPublic = publicOnly ? 1 : 0;
  UserData data;
  auto collect = [&data](const SqlRows& rows) {
    for (const auto& row : rows) {
      data[row.text(0)] = UserDataRecord{row.text(1), row.integer(2) != 0, row.integer(3)};
    }
  };
  if (keys.empty()) {
    collect(
        db->query("SELECT data_key, data_value, is_public, updated_at FROM user_data "
                  "WHERE account_id = $1 AND is_public >= $2",
                  {accountId, minimumPublic}));
    return data;
  }
  // One query per key keeps the SQL text the same for a key list of any length, which suits
  // connections that prepare statements by their text.
  for (const auto& key : keys) {
    collect(
        db->query("SELECT data_key, data_value, is_public, updated_at FROM user_data "
                  "WHERE account_id = $1 AND is_public >= $2 AND data_key = $3",
                  {accountId, minimumPublic, key}));
  }
  return data;
}

// The public flag applies to every entry given, so writing an existing key can also change its
// visibility.
bool SqlStorage::setUserData(const std::string& accountId, const std::map<std::string, std::string>& entries,
                             bool isPublic, Millis now, std::size_t maxKeys) {
  const Lease db = lease();
  SqlTransaction transaction(*db);
  for (const auto& [key, value] : entries) {
    db->query(
        "INSERT INTO user_data (account_id, data_key, data_value, is_public, updated_at) "
        "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (account_id, data_key) DO UPDATE SET "
        "data_value = excluded.data_value, is_public = excluded.is_public, "
        "updated_at = excluded.updated_at",
        {accountId, key, value, std::int64_t{isPublic ? 1 : 0}, now});
  }
  // Counting after the writes makes overwritten keys cost nothing. With a maximum of 10 and 9
  // stored, sending one existing and two new keys gives 11, so none of the three is kept; with one
  // new key the total is 10 and passes.
  const auto count = db->query("SELECT COUNT(*) FROM user_data WHERE account_id = $1", {accountId});
  if (static_cast<std::size_t>(count.front().integer(0)) > maxKeys) return false;  // rolled back
  transaction.commit();
  return true;
}

std::map<std::string, std::int64_t> SqlStorage::currencies() {
  const Lease db = lease();
  std::map<std::string, std::int64_t> result;
  for (const auto& row : db->query("SELECT code, starting_balance FROM currencies")) {
    result[row.text(0)] = row.integer(1);
  }
  return result;
}

// A new starting balance affects accounts created afterwards; balances already stored stay as they
// are.
void SqlStorage::setCurrency(const std::string& code, std::int64_t startingBalance) {
  const Lease db = lease();
  db->query(
      "INSERT INTO currencies (code, starting_balance) VALUES ($1, $2) "
      "ON CONFLICT (code) DO UPDATE SET starting_balance = excluded.starting_balance",
      {code, startingBalance});
}

std::map<std::string, std::int64_t> SqlStorage::balances(const std::string& accountId) {
  const Lease db = lease();
  std::map<std::string, std::int64_t> result;
  for (const auto& row : db->query("SELECT code, amount FROM balances WHERE account_id = $1", {accountId})) {
    result[row.text(0)] = row.integer(1);
  }
  return result;
}

// Adds delta and returns the stored amount, held between 0 and 2147483647. A balance of 30 changed
// by -50 becomes 0, not -20, so callers must use the result instead of adding for themselves. A
// missing row counts as 0 before the change.
std::int64_t SqlStorage::changeBalance(const std::string& accountId, const std::string& code, std::int64_t delta) {
  const Lease db = lease();
  // One statement, so concurrent changes never lose an update.
  static const std::string sqlite =
      "INSERT INTO balances (account_id, code, amount) "
      "VALUES ($1, $2, MAX(MIN(CAST($3 AS BIGINT), 2147483647), 0)) "
      "ON CONFLICT (account_id, code) DO UPDATE SET "
      "amount = MAX(MIN(balances.amount + CAST($3 AS BIGINT), 2147483647), 0) RETURNING amount";
  // The same statement with GREATEST and LEAST, since PostgreSQL has MAX and MIN only as
  // aggregates, while SQLite also accepts them with several arguments. Both texts must keep the
  // same limits.
  static const std::string postgres =
      "INSERT INTO balances (account_id, code, amount) "
      "VALUES ($1, $2, GREATEST(LEAST(CAST($3 AS BIGINT), 2147483647), 0)) "
      "ON CONFLICT (account_id, code) DO UPDATE SET "
      "amount = GREATEST(LEAST(balances.amount + CAST($3 AS BIGINT), 2147483647), 0) "
      "RETURNING amount";
  const auto rows = db->query(db->dialect() == SqlDialect::Sqlite ? sqlite : postgres, {accountId, code, delta});
  return rows.empty() ? 0 : rows.front().integer(0);
}

std::map<std::string, std::string> SqlStorage::titleData() {
  const Lease db = lease();
  std::map<std::string, std::string> result;
  for (const auto& row : db->query("SELECT data_key, data_value FROM title_data")) {
    result[row.text(0)] = row.text(1);
  }
  return result;
}

// nullopt deletes the key, whereas an empty string is stored as its value.
void SqlStorage::setTitleData(const std::string& key, const std::optional<std::string>& value) {
  const Lease db = lease();
  if (!value) {
    db->query("DELETE FROM title_data WHERE data_key = $1", {key});
    return;
  }
  db->query(
      "INSERT INTO title_data (data_key, data_value) VALUES ($1, $2) "
      "ON CONFLICT (data_key) DO UPDATE SET data_value = excluded.data_value",
      {key, *value});
}

void SqlStorage::addNews(const std::string& title, const std::string& body, Millis now) {
  const Lease db = lease();
  db->query("INSERT INTO news (created_at, title, body) VALUES ($1, $2, $3)", {now, title, body});
}

// The id decides between items with the same creation time, the higher one first.
std::vector<NewsItem> SqlStorage::latestNews(std::int64_t count) {
  const Lease db = lease();
  std::vector<NewsItem> items;
  for (const auto& row : db->query("SELECT id, created_at, title, body FROM news ORDER BY created_at DESC, id DESC "
                                   "LIMIT $1",
                                   {count})) {
    items.push_back(NewsItem{row.integer(0), row.integer(1), row.text(2), row.text(3)});
  }
  return items;
}

void SqlStorage::addEvent(const std::string& accountId, const std::string& name, const std::string& body, Millis now) {
  const Lease db = lease();
  db->query("INSERT INTO events (account_id, name, body, created_at) VALUES ($1, $2, $3, $4)",
            {accountId, name, body, now});
}

// afterId is an exclusive cursor: with events 4, 5 and 6, asking after 4 with a limit of 1 returns
// 5, and passing 5 next returns 6. This relies on the ascending id order. The name filter shifts
// the parameter numbers, hence two statements.
std::vector<AnalyticsEvent> SqlStorage::events(const std::optional<std::string>& name, std::int64_t afterId,
                                               std::int64_t limit) {
  const Lease db = lease();
  const auto rows = name ? db->query(
                               "SELECT id, account_id, name, body, created_at FROM events "
                               "WHERE name = $1 AND id > $2 ORDER BY id LIMIT $3",
                               {*name, afterId, limit})
                         : db->query(
                               "SELECT id, account_id, name, body, created_at FROM events "
                               "WHERE id > $1 ORDER BY id LIMIT $2",
                               {afterId, limit});
  std::vector<AnalyticsEvent> result;
  for (const auto& row : rows) {
    result.push_back(AnalyticsEvent{row.integer(0), row.text(1), row.text(2), row.text(3), row.integer(4)});
  }
  return result;
}

}  // namespace server::storage
