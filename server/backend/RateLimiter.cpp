#include "server/backend/RateLimiter.h"

#include <algorithm>

namespace server::backend {

RateLimiter::RateLimiter(const Clock& clock, double perSecond, double burst)
    : mClock(clock), mPerSecond(perSecond), mBurst(burst) {}

bool RateLimiter::allow(const std::string& key) {
  const Millis now = mClock.nowMillis();
  std::lock_guard lock(mMutex);
  if (mBuckets.size() > 100'000) forgetIdle(now);
  auto [it, inserted] = mBuckets.try_emplace(key, Bucket{mBurst, now});
  Bucket& bucket = it->second;
  const double elapsed = static_cast<double>(std::max<Millis>(0, now - bucket.updated)) / 1000.0;
  bucket.tokens = std::min(mBurst, bucket.tokens + elapsed * mPerSecond);
  bucket.updated = now;
  if (bucket.tokens < 1.0) return false;
  bucket.tokens -= 1.0;
  return true;
}

void RateLimiter::forgetIdle(Millis now) {
  // A bucket idle long enough to be full again carries no information.
  const auto refillMillis = static_cast<Millis>(mBurst / mPerSecond * 1000.0) + 1;
  std::erase_if(mBuckets, [&](const auto& entry) { return now - entry.second.updated > refillMillis; });
}

}  // namespace server::backend
