/*
 * Turns a database address into a SqlStorage: a PostgreSQL address gives it a factory for
 * connections, any other text is taken as a file path and gives it one ready SQLite connection.
 */
#include "server/storage/OpenStorage.h"

#include "server/storage/PostgresConnection.h"
#include "server/storage/SqliteConnection.h"
#include "server/storage/StorageError.h"

namespace server::storage {

bool isPostgresUrl(const std::string& databaseUrl) {
  return databaseUrl.starts_with("postgresql://") || databaseUrl.starts_with("postgres://");
}

std::shared_ptr<SqlStorage> openStorage(const std::string& databaseUrl, std::size_t connections) {
  if (isPostgresUrl(databaseUrl)) {
    // The lambda holds its own copy of the address, so it can still connect after this call has
    // returned.
    return std::make_shared<SqlStorage>(
        [databaseUrl]() -> std::unique_ptr<SqlConnection> { return std::make_unique<PostgresConnection>(databaseUrl); },
        connections);
  }
  std::string path = databaseUrl;
  // "sqlite:game.db" becomes "game.db"; a bare "sqlite:" becomes empty and is refused below.
  if (path.starts_with("sqlite:")) path.erase(0, 7);
  if (path.empty()) throw StorageError("the SQLite database address names no file");
  return std::make_shared<SqlStorage>(std::make_unique<SqliteConnection>(path));
}

}  // namespace server::storage
