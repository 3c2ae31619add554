/*
 * Chooses the database by the binary's engine, keeps its URL and opens the storage from it; reopen
 * uses that same URL and so reaches the same data.
 */
#include "tests/server/storage/support/StorageSandbox.h"

#include "server/storage/OpenStorage.h"

namespace server::testing {

StorageSandbox::StorageSandbox() {
  if (testEngine() == Engine::Postgres) {
    url = newPostgresDatabase();
  } else {
    mFolder.emplace("ginrummy-sqlite");
    url = "sqlite:" + (mFolder->path() / "backend.sqlite3").string();
  }
  storage = server::storage::openStorage(url);
}

std::shared_ptr<server::storage::SqlStorage> StorageSandbox::reopen() const {
  return server::storage::openStorage(url);
}

}  // namespace server::testing
