/*
 * Links the SQLite engine into a test binary, where asking for a PostgreSQL database throws.
 */
#include <stdexcept>

#include "tests/server/storage/support/StorageSandbox.h"

namespace server::testing {

Engine testEngine() { return Engine::Sqlite; }

std::string newPostgresDatabase() { throw std::logic_error("the SQLite test binary has no PostgreSQL server"); }

}  // namespace server::testing
