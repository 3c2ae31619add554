#pragma once
// The embedded default server: a ginrummy-server on 127.0.0.1 that the game
// uses when no server is named. When nothing listens on its port the game
// starts one as a detached child (with the social network's stand-in, so the
// social login works on this machine, but never with development sign-ins), which
// ends by itself once no game has been connected for a while, so two game
// windows on one machine meet on it and closing the last leaves nothing
// running. Every wait is bounded: a server that cannot be started is an
// error, never a hang.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/MainThreadQueue.h"

namespace online {

struct LocalServerPlan {
  std::uint16_t port = 47800;
  std::filesystem::path program;     // ginrummy-server
  std::filesystem::path dataFolder;  // its --data-dir
  int idleExitSeconds = 60;
  std::chrono::milliseconds startTimeout{10'000};
};

struct LocalServerResult {
  std::string url;       // ws://127.0.0.1:PORT when a server listens
  std::string error;     // why not, otherwise
  bool started = false;  // this call started it
  bool ok() const { return !url.empty(); }
};

// True when something accepts connections on 127.0.0.1:port.
bool isListening(std::uint16_t port);

// Uses a server already listening on the plan's port, else starts one and
// waits for its "listening" line. Blocks up to the plan's start timeout.
LocalServerResult ensureLocalServer(const LocalServerPlan& plan);

// The program to start: beside the game, in the build tree's server folder,
// or on PATH; empty when none is found.
std::filesystem::path findServerProgram(const std::filesystem::path& gameProgram);

// ensureLocalServer off the main thread; the answer is posted to `queue`.
// Destroying it waits for a pending start (bounded by its timeout) and drops
// the answer.
class LocalServerStarter {
 public:
  explicit LocalServerStarter(engine::MainThreadQueue& queue) : mQueue(queue) {}
  ~LocalServerStarter();
  LocalServerStarter(const LocalServerStarter&) = delete;
  LocalServerStarter& operator=(const LocalServerStarter&) = delete;

  void start(const LocalServerPlan& plan, std::function<void(const LocalServerResult&)> done);

 private:
  engine::MainThreadQueue& mQueue;
  std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
  std::thread mThread;
};

}  // namespace online
