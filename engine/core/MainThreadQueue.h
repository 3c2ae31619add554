#pragma once

#include <functional>
#include <mutex>
#include <vector>

// Results produced on other threads (network completions) are posted here and
// run on the main thread at the start of the next frame.

namespace engine {

class MainThreadQueue {
 public:
  // Safe from any thread.
  void post(std::function<void()> job);

  // Main thread only. Runs the jobs posted so far; jobs they post wait for the
  // next call. Returns how many ran.
  std::size_t runPending();

  std::size_t pendingCount() const;

 private:
  mutable std::mutex mMutex;
  std::vector<std::function<void()>> mJobs;
  std::vector<std::function<void()>> mRunning;
};

}  // namespace engine
