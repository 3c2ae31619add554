#pragma once
// Chooses the engine from a database address:
//   "postgresql://..." or "postgres://..."  PostgreSQL (a libpq URI)
//   "sqlite:PATH" or a plain PATH            an SQLite file, created when absent
#include <memory>
#include <string>

#include "server/storage/SqlStorage.h"

namespace server::storage {

// Opens and migrates; throws StorageError. PostgreSQL gets up to
// `connections` connections (made as calls overlap); SQLite always one.
std::shared_ptr<SqlStorage> openStorage(const std::string& databaseUrl, std::size_t connections = 1);

bool isPostgresUrl(const std::string& databaseUrl);

}  // namespace server::storage
