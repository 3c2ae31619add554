#pragma once
// A fresh, empty, migrated storage for one test on the engine of this test
// binary: an SQLite file in a temporary folder, or a new database on the
// binary's one private PostgreSQL server.
#include <memory>
#include <optional>
#include <string>

#include "server/storage/SqlStorage.h"
#include "tests/support/TempFolder.h"

namespace server::testing {

enum class Engine { Sqlite, Postgres };

// Defined by SqliteEngine.cpp or PostgresEngine.cpp, one per binary.
Engine testEngine();

class StorageSandbox {
 public:
  // Throws std::runtime_error when the engine is not available.
  StorageSandbox();

  std::shared_ptr<server::storage::SqlStorage> storage;
  std::string url;

  // A second, independent connection to the same database.
  std::shared_ptr<server::storage::SqlStorage> reopen() const;

 private:
  std::optional<testsupport::TempFolder> mFolder;
};

// For the PostgreSQL binary: the shared server's address maker, or the
// reason it could not start.
std::string newPostgresDatabase();

}  // namespace server::testing
