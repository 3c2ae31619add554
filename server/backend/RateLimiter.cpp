/*
 * Decides whether a call may go ahead, asking the shared store first and falling back to a bucket
 * in local memory when it gives no answer. The store is asked before the mutex is taken, so a slow
 * answer holds up no caller waiting for the local map.
 */
#include "server/backend/RateLimiter.h"

#include <chrono>

namespace server::backend {

RateLimiter::RateLimiter(const Clock& clock, double perSecond, double burst)
    : mClock(clock), mPerSecond(perSecond), mBurst(burst) {}

void RateLimiter::share(std::shared_ptr<SharedRateStore> store, std::string name) {
  mShared = std::move(store);
  mName = std::move(name);
}

bool RateLimiter::allow(const std::string& key) {
  if (mShared) {
    if (const auto allowed = mShared->take(mName + ":" + key, mPerSecond, mBurst, true)) return *allowed;
  }
  const base::TokenBucket::Seconds now = std::chrono::milliseconds(mClock.nowMillis());
  std::lock_guard lock(mMutex);
  // Sweeping only above 100,000 keys spares the usual call a full scan. Buckets still refilling
  // stay, so the map can remain larger.
  if (mBuckets.size() > 100'000) forgetFull(now);
  auto [it, inserted] = mBuckets.try_emplace(key, mPerSecond, mBurst, now);
  return it->second.take(now);
}

bool RateLimiter::wouldAllow(const std::string& key) {
  if (mShared) {
    if (const auto allowed = mShared->take(mName + ":" + key, mPerSecond, mBurst, false)) return *allowed;
  }
  const base::TokenBucket::Seconds now = std::chrono::milliseconds(mClock.nowMillis());
  std::lock_guard lock(mMutex);
  const auto it = mBuckets.find(key);
  return it == mBuckets.end() || it->second.hasToken(now);
}

void RateLimiter::forgetFull(base::TokenBucket::Seconds now) {
  // A full bucket is the same as a new one.
  std::erase_if(mBuckets, [now](const auto& entry) { return entry.second.isFull(now); });
}

}  // namespace server::backend
