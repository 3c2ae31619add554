#pragma once
// The backend's token buckets in Redis, one hash per bucket refilled by the
// script on Redis's own clock, so every node counts a client's calls
// together. The backend's workers call it; each borrows a blocking
// connection of its own. While Redis cannot be reached (a failure is not
// tried again for a second) the answer is "unknown" and the node's own
// buckets decide.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "server/backend/SharedRateStore.h"
#include "server/cluster/RedisClient.h"

struct redisContext;

namespace server::cluster {

class SharedRateLimits final : public backend::SharedRateStore {
 public:
  explicit SharedRateLimits(RedisAddress address);
  ~SharedRateLimits() override;

  std::optional<bool> take(const std::string& key, double perSecond, double burst, bool spend) override;

 private:
  redisContext* borrow();
  void giveBack(redisContext* context);

  RedisAddress mAddress;
  std::mutex mMutex;
  std::vector<redisContext*> mIdle;
  std::atomic<std::int64_t> mQuietUntil{0};  // steady-clock ms: no tries before
};

}  // namespace server::cluster
