#pragma once
// A private Redis for tests and the load tool: redis-server on a free
// loopback port, keeping nothing on disk, with its working folder in a
// temporary folder; stopped (also when this process dies) on destruction.
// kill() and restart() let a test take it away and bring it back empty on
// the same port.
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "tests/support/TempFolder.h"

namespace servertest {

class RedisServer {
 public:
  // Throws std::runtime_error with a readable reason.
  RedisServer();
  ~RedisServer();
  RedisServer(const RedisServer&) = delete;
  RedisServer& operator=(const RedisServer&) = delete;

  std::uint16_t port() const { return mPort; }
  pid_t pid() const { return mPid; }
  std::string url() const { return "redis://127.0.0.1:" + std::to_string(mPort); }

  void kill();     // SIGKILL, waited for
  void pause();    // SIGSTOP: connections stay open, nothing is answered
  void resume();   // SIGCONT
  void restart();  // kill() if running, then start again, empty

 private:
  void start();
  void waitUntilReady();

  testsupport::TempFolder mFolder{"ginrummy-redis"};
  std::uint16_t mPort = 0;
  pid_t mPid = -1;
};

}  // namespace servertest
