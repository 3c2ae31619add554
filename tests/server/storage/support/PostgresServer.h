#pragma once
// A private PostgreSQL 15 server for tests and the load tool: a fresh
// cluster in a temporary folder, reachable only through a unix socket in
// that folder, run as the unprivileged "postgres" user when we are root, and
// stopped (also when this process dies) with its folder removed.
#include <sys/types.h>

#include <memory>
#include <string>

#include "tests/support/TempFolder.h"

namespace server::testing {

class PostgresServer {
 public:
  // How much a commit waits for: `fast` returns before the log is written
  // and never syncs to disk (tests); `commits` waits for the log to be
  // written (a test that kills the server needs that); `full` is a
  // production server's: fsync, synchronous commits and full page writes.
  enum class Durability { fast, commits, full };

  // Throws std::runtime_error with a readable reason (programs missing,
  // initdb or start-up failing).
  explicit PostgresServer(Durability durability);
  explicit PostgresServer(bool durableCommits = false)
      : PostgresServer(durableCommits ? Durability::commits : Durability::fast) {}
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // Creates an empty database and returns its libpq address.
  std::string createDatabase();
  std::string urlOf(const std::string& database) const;

  static const char* binDir();

  // A crash: the server killed with SIGKILL, its backends gone with it.
  void kill();
  // Up again on the same data after kill(), once the crashed one's
  // backends have let go (recovery replays the log).
  void restart();

 private:
  void runInitdb();
  void startPostmaster();
  void waitUntilReady();

  testsupport::TempFolder mFolder{"ginrummy-pg"};
  pid_t mPid = -1;
  Durability mDurability = Durability::fast;
  int mDatabases = 0;
};

}  // namespace server::testing
