#pragma once
// A real ginrummy-server in the test process, on a free loopback port, served
// by its own thread; stopped and joined on destruction.
#include <cstdint>
#include <functional>
#include <thread>

#include "server/app/ServerApp.h"

namespace servertest {

server::app::ServerOptions testOptions();

class TestServer {
 public:
  using Prepare = std::function<void(server::app::ServerApp&)>;
  // `prepare` runs before the server starts serving (e.g. to add HTTP routes).
  explicit TestServer(server::app::ServerOptions options = testOptions(), const Prepare& prepare = nullptr);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  std::uint16_t port() const { return mPort; }
  server::app::ServerApp& app() { return mApp; }

 private:
  server::app::ServerApp mApp;
  std::uint16_t mPort = 0;
  std::thread mThread;
};

}  // namespace servertest
