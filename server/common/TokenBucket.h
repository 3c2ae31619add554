#pragma once
// Messages-per-second bound of one connection: `rate` tokens a second, at most
// `burst` saved up.
#include <algorithm>
#include <chrono>

namespace server {

class TokenBucket {
 public:
  using Clock = std::chrono::steady_clock;

  TokenBucket(double rate, double burst, Clock::time_point now = Clock::now())
      : mRate(rate), mBurst(burst), mTokens(burst), mLast(now) {}

  bool take(Clock::time_point now = Clock::now()) {
    const double elapsed = std::chrono::duration<double>(now - mLast).count();
    mLast = now;
    mTokens = std::min(mBurst, mTokens + elapsed * mRate);
    if (mTokens < 1.0) return false;
    mTokens -= 1.0;
    return true;
  }

 private:
  double mRate;
  double mBurst;
  double mTokens;
  Clock::time_point mLast;
};

}  // namespace server
