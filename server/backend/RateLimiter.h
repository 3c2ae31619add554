#pragma once
// Calls per second per session: a token bucket per key that refills at
// `perSecond` up to `burst`. Thread-safe.
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/backend/Clock.h"

namespace server::backend {

class RateLimiter {
 public:
  RateLimiter(const Clock& clock, double perSecond, double burst);
  // Takes one call from the key's bucket; false when it is empty.
  bool allow(const std::string& key);

 private:
  struct Bucket {
    double tokens;
    Millis updated;
  };
  void forgetIdle(Millis now);

  const Clock& mClock;
  double mPerSecond;
  double mBurst;
  std::mutex mMutex;
  std::unordered_map<std::string, Bucket> mBuckets;
};

}  // namespace server::backend
