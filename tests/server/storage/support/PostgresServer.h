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
  // Throws std::runtime_error with a readable reason (programs missing,
  // initdb or start-up failing). Commits return before they reach the log
  // unless `durableCommits` (which a test that kills the server needs).
  explicit PostgresServer(bool durableCommits = false);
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
  bool mDurableCommits = false;
  int mDatabases = 0;
};

}  // namespace server::testing
