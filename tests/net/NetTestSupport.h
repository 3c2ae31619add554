#pragma once
// Runs "frames" of the main-thread queue until a condition holds; every wait
// is bounded.
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "engine/core/MainThreadQueue.h"
#include "engine/net/BackendClient.h"

namespace nettest {

using namespace std::chrono_literals;

// Each frame runs the posted completions and then `everyFrame` (e.g. flush).
inline bool runFramesUntil(engine::MainThreadQueue& queue, const std::function<bool()>& done,
                           const std::function<void()>& everyFrame = nullptr, std::chrono::milliseconds timeout = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    queue.runPending();
    if (everyFrame) everyFrame();
    if (done()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return done();
}

inline void runFramesFor(engine::MainThreadQueue& queue, std::chrono::milliseconds time,
                         const std::function<void()>& everyFrame = nullptr) {
  runFramesUntil(
      queue, [] { return false; }, everyFrame, time);
}

// Starts one backend call and runs frames until it answers (a network
// failure when it never does).
inline engine::net::BackendResult awaitBackend(engine::MainThreadQueue& queue,
                                               const std::function<void(engine::net::BackendDone)>& start) {
  std::optional<engine::net::BackendResult> result;
  start([&result](const engine::net::BackendResult& answer) { result = answer; });
  if (runFramesUntil(
          queue, [&] { return result.has_value(); }, nullptr, 20s))
    return *result;
  return {engine::net::BackendError{engine::net::BackendError::networkFailure, "no answer within the test's time"}, {}};
}

}  // namespace nettest
