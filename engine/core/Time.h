#pragma once

#include <cstdint>

#include "engine/core/Clock.h"

namespace engine {

// Frame steps summed in floating point drift by rounding; a moment within
// this of its due time counts as reached, so a 0.5 s delay ends on frame 30.
inline constexpr double kTimeEpsilon = 1e-4;

// The manual clock's frame, and the cap on a real frame's delta (a frame after
// the application was stalled or in the background does not leap ahead).
inline constexpr double kFrameSeconds = 1.0 / 60.0;
inline constexpr double kMaximumDeltaTime = 1.0 / 3.0;

class Time {
 public:
  explicit Time(const Clock& clock) : mClock(&clock), mStart(clock.now()) {}

  // Game seconds of the current frame.
  float deltaTime() const { return static_cast<float>(mDelta); }
  double deltaTimePrecise() const { return mDelta; }
  // Game seconds since start: the sum of all frame deltas.
  double time() const { return mTime; }
  // Seconds of the clock since start, read live.
  double realtimeSinceStartup() const { return mClock->now() - mStart; }
  // Frames begun so far; 0 before the first frame.
  std::uint64_t frameCount() const { return mFrame; }

  void beginFrame(double delta) {
    mDelta = delta;
    mTime += delta;
    ++mFrame;
  }

 private:
  const Clock* mClock;
  double mStart;
  double mDelta = 0.0;
  double mTime = 0.0;
  std::uint64_t mFrame = 0;
};

}  // namespace engine
