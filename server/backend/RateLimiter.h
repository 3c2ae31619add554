#pragma once
// Calls per second per session: a token bucket per key that refills at
// `perSecond` up to `burst`, on the backend's clock. Thread-safe. Shared
// (several nodes), the buckets live in the shared store and the local ones
// stand in only while the store cannot answer.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "base/TokenBucket.h"
#include "server/backend/Clock.h"
#include "server/backend/SharedRateStore.h"

namespace server::backend {

class RateLimiter {
 public:
  RateLimiter(const Clock& clock, double perSecond, double burst);
  // Before the limiter is used: its buckets are `name`'s in `store`.
  void share(std::shared_ptr<SharedRateStore> store, std::string name);
  // Takes one call from the key's bucket; false when it is empty.
  bool allow(const std::string& key);
  // Whether allow(key) would succeed now, without spending anything: for
  // counting only failures while refusing before the work that finds them.
  bool wouldAllow(const std::string& key);

 private:
  void forgetFull(base::TokenBucket::Seconds now);

  std::shared_ptr<SharedRateStore> mShared;
  std::string mName;
  const Clock& mClock;
  double mPerSecond;
  double mBurst;
  std::mutex mMutex;
  std::unordered_map<std::string, base::TokenBucket> mBuckets;
};

}  // namespace server::backend
