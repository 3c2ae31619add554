/*
 * Brings a database's schema up to date when migrate is called with an open connection. The schema
 * is an ordered list of SQL steps, where a step's place in the list is its version number, and the
 * table schema_migrations in the same database remembers which versions have run. migrate walks
 * the list from the start, skips the recorded versions, and has forDialect fit a missing step to
 * the engine before running it. A step and its record share one transaction, so a run that fails
 * part way can be repeated and resumes at the first step without a record.
 */
#include <chrono>
#include <string>
#include <vector>

#include "server/storage/SqlStorage.h"

namespace server::storage {

namespace {

// Each entry moves the schema one version up. Entries are never edited once
// released; a change is a new entry. "{serial}" becomes each engine's
// auto-numbered key.
const std::vector<std::string>& migrations() {
  // Position is identity: the first entry is version 1 and the fourth is version 4. Inserting,
  // removing or reordering entries would shift the numbers, so a database that has recorded
  // version 2 would skip whatever text now stands second. New entries therefore go at the end.
  static const std::vector<std::string> steps = {
      R"sql(
CREATE TABLE accounts (
  id TEXT PRIMARY KEY,
  custom_id_hash TEXT UNIQUE,
  social_id TEXT UNIQUE,
  social_name TEXT NOT NULL DEFAULT '',
  display_name TEXT NOT NULL DEFAULT '',
  avatar_url TEXT NOT NULL DEFAULT '',
  created_at BIGINT NOT NULL
);
CREATE TABLE sessions (
  ticket_hash TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id),
  expires_at BIGINT NOT NULL
);
CREATE INDEX sessions_expiry ON sessions(expires_at);
CREATE TABLE user_data (
  account_id TEXT NOT NULL REFERENCES accounts(id),
  data_key TEXT NOT NULL,
  data_value TEXT NOT NULL,
  is_public BIGINT NOT NULL,
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (account_id, data_key)
);
CREATE TABLE currencies (
  code TEXT PRIMARY KEY,
  starting_balance BIGINT NOT NULL
);
INSERT INTO currencies (code, starting_balance) VALUES ('CN', 1000);
CREATE TABLE balances (
  account_id TEXT NOT NULL REFERENCES accounts(id),
  code TEXT NOT NULL,
  amount BIGINT NOT NULL,
  PRIMARY KEY (account_id, code)
);
CREATE TABLE statistic_definitions (
  name TEXT PRIMARY KEY,
  reset_period TEXT NOT NULL
);
INSERT INTO statistic_definitions (name, reset_period) VALUES ('HighScoreLeaderboard', 'Never');
INSERT INTO statistic_definitions (name, reset_period) VALUES ('WeeklyLeaderboard', 'Week');
CREATE TABLE statistics (
  account_id TEXT NOT NULL REFERENCES accounts(id),
  name TEXT NOT NULL,
  version BIGINT NOT NULL,
  value BIGINT NOT NULL,
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (account_id, name)
);
CREATE INDEX statistics_rank ON statistics(name, version, value DESC, updated_at, account_id);
CREATE TABLE friends (
  account_id TEXT NOT NULL REFERENCES accounts(id),
  friend_id TEXT NOT NULL REFERENCES accounts(id),
  created_at BIGINT NOT NULL,
  PRIMARY KEY (account_id, friend_id)
);
CREATE TABLE social_friends (
  account_id TEXT NOT NULL REFERENCES accounts(id),
  social_id TEXT NOT NULL,
  PRIMARY KEY (account_id, social_id)
);
CREATE TABLE title_data (
  data_key TEXT PRIMARY KEY,
  data_value TEXT NOT NULL
);
CREATE TABLE news (
  id {serial},
  created_at BIGINT NOT NULL,
  title TEXT NOT NULL,
  body TEXT NOT NULL
);
CREATE TABLE events (
  id {serial},
  account_id TEXT NOT NULL,
  name TEXT NOT NULL,
  body TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX events_name ON events(name, id);
)sql",
      R"sql(
CREATE TABLE social_identities (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  picture_url TEXT NOT NULL,
  login_code_hash TEXT NOT NULL
);
CREATE TABLE social_friendships (
  identity_id TEXT NOT NULL REFERENCES social_identities(id),
  friend_id TEXT NOT NULL REFERENCES social_identities(id),
  PRIMARY KEY (identity_id, friend_id)
);
CREATE TABLE social_tokens (
  token_hash TEXT PRIMARY KEY,
  identity_id TEXT NOT NULL REFERENCES social_identities(id),
  expires_at BIGINT NOT NULL
);
CREATE TABLE social_records (
  id {serial},
  identity_id TEXT NOT NULL,
  kind TEXT NOT NULL,
  body TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
)sql",
      R"sql(
CREATE TABLE ad_creatives (
  id {serial},
  network TEXT NOT NULL,
  kind TEXT NOT NULL,
  name TEXT NOT NULL,
  pictures TEXT NOT NULL,
  click_url TEXT NOT NULL,
  duration_ms BIGINT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE TABLE ad_units (
  id TEXT PRIMARY KEY,
  network TEXT NOT NULL,
  kind TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE TABLE ad_views (
  id TEXT PRIMARY KEY,
  unit_id TEXT NOT NULL,
  creative_id BIGINT NOT NULL,
  network TEXT NOT NULL,
  kind TEXT NOT NULL,
  duration_ms BIGINT NOT NULL,
  served_at BIGINT NOT NULL,
  impression_at BIGINT,
  clicks BIGINT NOT NULL DEFAULT 0,
  completed_at BIGINT,
  redeemed_at BIGINT
);
CREATE INDEX ad_views_creative ON ad_views(creative_id);
CREATE TABLE ad_meta (
  name TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
)sql",
      // A login keeps the account's newest tickets: found by account, not by
      // reading every session.
      R"sql(
CREATE INDEX sessions_account ON sessions(account_id, expires_at);
)sql",
  };
  return steps;
}

// Takes the text by value, so the shared list keeps its placeholders. Text without "{serial}",
// such as the last step, comes back unchanged.
std::string forDialect(std::string sql, SqlDialect dialect) {
  // The two forms differ for inserts: PostgreSQL's GENERATED ALWAYS refuses an explicit id unless
  // the statement overrides it, so inserts should leave the id out on both engines.
  const std::string serial = dialect == SqlDialect::Sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT"
                                                           : "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY";
  for (auto at = sql.find("{serial}"); at != std::string::npos; at = sql.find("{serial}", at)) {
    // 8 is the length of "{serial}". Neither replacement contains the placeholder, so searching on
    // from the same position ends; the first step has two to replace, in news and events.
    sql.replace(at, 8, serial);
  }
  return sql;
}

// Wall-clock milliseconds since the Unix epoch, used for applied_at only. Which steps run depends
// on the version, so a clock that jumps does no harm here.
std::int64_t nowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

int migrate(SqlConnection& db) {
  // Must come before the loop, whose first query reads this table. IF NOT EXISTS lets it run again
  // on a database that already has it.
  db.script(
      "CREATE TABLE IF NOT EXISTS schema_migrations "
      "(version BIGINT PRIMARY KEY, applied_at BIGINT NOT NULL)");
  const auto& steps = migrations();
  for (std::size_t index = 0; index < steps.size(); ++index) {
    const auto version = static_cast<std::int64_t>(index + 1);
    // One transaction per step: earlier steps stay committed when a later one throws. The advisory
    // lock taken below ends with its transaction, so it is taken anew for the next step.
    SqlTransaction transaction(db);
    // Two processes starting together (server and admin command) must not
    // both apply a step: PostgreSQL serialises on an advisory lock, SQLite's
    // write transaction is already exclusive.
    if (db.dialect() == SqlDialect::Postgres) db.query("SELECT pg_advisory_xact_lock(7243001)");
    // Asked only after the lock is held. Asked earlier, two processes could both find the version
    // missing and both run its CREATE TABLE statements.
    const auto applied = db.query("SELECT version FROM schema_migrations WHERE version = $1", {version});
    // Leaves without a commit, as nothing was written in this transaction.
    if (!applied.empty()) continue;
    db.script(forDialect(steps[index], db.dialect()));
    db.query("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)", {version, nowMillis()});
    transaction.commit();
  }
  // The newest version this program knows, not the number of steps just applied: 4 with the
  // present list, even when all of them were skipped.
  return static_cast<int>(steps.size());
}

}  // namespace server::storage
