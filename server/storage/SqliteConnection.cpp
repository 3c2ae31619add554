/*
 * Runs SQL text on one SQLite handle and turns results and error codes into the storage layer's
 * own values and exceptions. A query looks up or compiles its statement, binds the parameters,
 * steps through the rows and copies each cell out, then leaves the statement reset for its next
 * use. Scripts bypass that cache and take no parameters. The handle is opened without SQLite's own
 * locking, so callers must not use one connection from two threads at once.
 */
#include "server/storage/SqliteConnection.h"

#include <sqlite3.h>

#include "server/storage/StorageError.h"

namespace server::storage {

namespace {

// Resets a statement when a query leaves, however it leaves.
struct StatementReset {
  sqlite3_stmt* statement;
  // Reset alone keeps old bindings, so both calls are needed: a parameter left unbound next time
  // would otherwise still hold the previous query's value.
  ~StatementReset() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
};

// Reads the type first, because fetching a cell as text may convert it. Floats and blobs take the
// default branch, so a stored 1.5 arrives as the string "1.5".
SqlValue cellAt(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL: return std::monostate{};
    case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
    default: {
      const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      // Asked after the text call, so that the size is that of the converted text. Using it keeps
      // embedded zero bytes.
      const int size = sqlite3_column_bytes(statement, column);
      return std::string(bytes ? bytes : "", static_cast<std::size_t>(size));
    }
  }
}

}  // namespace

SqliteConnection::SqliteConnection(const std::filesystem::path& file) {
  std::error_code ignored;
  // The error is dropped because a missing folder makes the open below fail, and that is reported.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  const int code = sqlite3_open_v2(file.c_str(), &mDb, flags, nullptr);
  if (code != SQLITE_OK) {
    // A failed open can still leave a handle, which holds the message and must be closed; the text
    // is copied before that. The destructor does not run when a constructor throws.
    const std::string message = mDb ? sqlite3_errmsg(mDb) : sqlite3_errstr(code);
    sqlite3_close(mDb);
    mDb = nullptr;
    throw StorageError("cannot open " + file.string() + ": " + message);
  }
  sqlite3_busy_timeout(mDb, 5000);
  sqlite3_extended_result_codes(mDb, 1);
  // WAL with NORMAL synchronisation: every committed transaction survives a
  // killed process; only a power loss may drop the last few.
  script("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
}

// Statements go first: sqlite3_close refuses to close a handle that still has unfinalized ones.
SqliteConnection::~SqliteConnection() {
  for (auto& [sql, statement] : mStatements) sqlite3_finalize(statement);
  sqlite3_close(mDb);
}

void SqliteConnection::fail(int code, const std::string& what) {
  const std::string message = what + ": " + sqlite3_errmsg(mDb);
  // Extended codes keep the primary code in the low byte: a unique violation is 2067, and 2067 &
  // 0xff is 19, SQLITE_CONSTRAINT.
  if ((code & 0xff) == SQLITE_CONSTRAINT) throw StorageConflict(message);
  throw StorageError(message);
}

// The key is the exact text and entries stay until the connection closes, so pass values as
// parameters; splicing them into the SQL would add a statement per value. Only the first statement
// of the text is compiled.
sqlite3_stmt* SqliteConnection::prepared(std::string_view sql) {
  std::string key(sql);
  if (auto found = mStatements.find(key); found != mStatements.end()) return found->second;
  sqlite3_stmt* statement = nullptr;
  const int code = sqlite3_prepare_v3(mDb, key.c_str(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT,
                                      &statement, nullptr);
  if (code != SQLITE_OK) fail(code, "prepare failed");
  mStatements.emplace(std::move(key), statement);
  return statement;
}

SqlRows SqliteConnection::query(std::string_view sql, const std::vector<SqlValue>& params) {
  sqlite3_stmt* statement = prepared(sql);
  StatementReset reset{statement};
  for (std::size_t i = 0; i < params.size(); ++i) {
    std::string name = "$";
    name += std::to_string(i + 1);
    // Parameters are found by name, so params[0] fills $1 wherever it appears, even if $2 comes
    // first in the text.
    const int index = sqlite3_bind_parameter_index(statement, name.c_str());
    if (index == 0) continue;  // the statement does not use this parameter
    int code = SQLITE_OK;
    if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
      code = sqlite3_bind_int64(statement, index, *number);
    } else if (const auto* text = std::get_if<std::string>(&params[i])) {
      code = sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    } else {
      code = sqlite3_bind_null(statement, index);
    }
    if (code != SQLITE_OK) fail(code, "bind failed");
  }
  SqlRows rows;
  const int columns = sqlite3_column_count(statement);
  for (;;) {
    const int code = sqlite3_step(statement);
    if (code == SQLITE_DONE) break;
    // The message is read inside fail, before unwinding resets the statement. SQL without a
    // result, such as a plain INSERT, reaches SQLITE_DONE at once and returns no rows.
    if (code != SQLITE_ROW) fail(code, "statement failed");
    std::vector<SqlValue> cells;
    cells.reserve(static_cast<std::size_t>(columns));
    for (int column = 0; column < columns; ++column) cells.push_back(cellAt(statement, column));
    rows.emplace_back(std::move(cells));
  }
  return rows;
}

void SqliteConnection::script(std::string_view sql) {
  const std::string text(sql);
  char* error = nullptr;
  const int code = sqlite3_exec(mDb, text.c_str(), nullptr, nullptr, &error);
  if (code == SQLITE_OK) return;
  // SQLite allocated this text, so it is copied and freed before either throw.
  const std::string message = error ? error : sqlite3_errstr(code);
  sqlite3_free(error);
  if ((code & 0xff) == SQLITE_CONSTRAINT) throw StorageConflict(message);
  throw StorageError(message);
}

}  // namespace server::storage
