#pragma once
// Chooses the engine from a database address:
//   "postgresql://..." or "postgres://..."  PostgreSQL (a libpq URI)
//   "sqlite:PATH" or a plain PATH            an SQLite file, created when absent
#include <memory>
#include <string>

#include "server/storage/SqlStorage.h"

namespace server::storage {

// Opens and migrates; throws StorageError.
std::shared_ptr<SqlStorage> openStorage(const std::string& databaseUrl);

bool isPostgresUrl(const std::string& databaseUrl);

}  // namespace server::storage
