#pragma once
// Token buckets that several server nodes share, so that a client's limits
// hold whichever node its calls reach. Called from the backend's workers;
// implementations are thread-safe.
#include <optional>
#include <string>

namespace server::backend {

class SharedRateStore {
 public:
  virtual ~SharedRateStore() = default;
  // Whether the bucket `key` (refilling at `perSecond` up to `burst`) holds a
  // token, taking it when `spend`; nothing when the store cannot answer now
  // (the node's own buckets decide then).
  virtual std::optional<bool> take(const std::string& key, double perSecond, double burst, bool spend) = 0;
};

}  // namespace server::backend
