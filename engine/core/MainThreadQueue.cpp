/*
 * Takes the batch under the lock but runs it unlocked, so a job can call post without deadlock. If
 * one of three jobs posts another, runPending returns 3 and pendingCount then gives 1.
 */
#include "engine/core/MainThreadQueue.h"

#include <utility>

namespace engine {

void MainThreadQueue::post(std::function<void()> job) {
  const std::lock_guard lock(mMutex);
  mJobs.push_back(std::move(job));
}

std::size_t MainThreadQueue::runPending() {
  {
    const std::lock_guard lock(mMutex);
    if (mJobs.empty()) return 0;
    std::swap(mJobs, mRunning);
  }
  const std::size_t count = mRunning.size();
  for (auto& job : mRunning) job();
  mRunning.clear();
  return count;
}

std::size_t MainThreadQueue::pendingCount() const {
  const std::lock_guard lock(mMutex);
  return mJobs.size();
}

}  // namespace engine
