#pragma once
// The backend's time source, injected so that tests can set it (ticket
// expiry, weekly leaderboard resets).
#include <atomic>
#include <chrono>
#include <cstdint>

namespace server::backend {

using Millis = std::int64_t;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Millis nowMillis() const = 0;
};

class SystemClock final : public Clock {
 public:
  Millis nowMillis() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
};

class ManualClock final : public Clock {
 public:
  explicit ManualClock(Millis start = 0) : mNow(start) {}
  Millis nowMillis() const override { return mNow.load(); }
  void set(Millis now) { mNow.store(now); }
  void advance(Millis by) { mNow.fetch_add(by); }

 private:
  std::atomic<Millis> mNow;
};

}  // namespace server::backend
