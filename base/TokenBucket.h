#pragma once
// A rate bound: `perSecond` tokens a second, at most `burst` saved up, one
// spent by each take(). The bucket reads no clock: every call is handed the
// time, so the caller picks the clock and tests set the time by hand.
#include <algorithm>
#include <atomic>
#include <chrono>

namespace base {

class TokenBucket {
 public:
  // A point in time as seconds since any fixed start the caller keeps to.
  using Seconds = std::chrono::duration<double>;

  TokenBucket(double perSecond, double burst, Seconds now)
      : mPerSecond(perSecond), mBurst(burst), mTokens(burst), mLast(now) {}

  // Spends a token; false when there is none. A time before the last one
  // refills nothing.
  bool take(Seconds now) {
    mTokens = tokensAt(now);
    mLast = now;
    if (mTokens < 1.0) return false;
    mTokens -= 1.0;
    return true;
  }

  // Whether take(now) would succeed, without spending anything.
  bool hasToken(Seconds now) const { return tokensAt(now) >= 1.0; }

  // Full again at `now`: the bucket then holds no trace of its past.
  bool isFull(Seconds now) const { return tokensAt(now) >= mBurst; }

 private:
  double tokensAt(Seconds now) const {
    const double elapsed = std::max(0.0, (now - mLast).count());
    return std::min(mBurst, mTokens + elapsed * mPerSecond);
  }

  double mPerSecond;
  double mBurst;
  double mTokens;
  Seconds mLast;
};

// Monotonic time to measure rates on: the steady clock in service, a clock
// moved by hand in tests (safe to move from one thread and read on another).
class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  virtual std::chrono::nanoseconds now() const = 0;
};

class SteadyClock final : public MonotonicClock {
 public:
  std::chrono::nanoseconds now() const override { return std::chrono::steady_clock::now().time_since_epoch(); }
};

class ManualClock final : public MonotonicClock {
 public:
  std::chrono::nanoseconds now() const override { return std::chrono::nanoseconds(mNow.load()); }
  void advance(std::chrono::nanoseconds by) { mNow.fetch_add(by.count()); }

 private:
  std::atomic<std::chrono::nanoseconds::rep> mNow{0};
};

}  // namespace base
