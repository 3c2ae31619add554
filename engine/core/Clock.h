#pragma once

#include <chrono>

// Clocks the engine reads. A Clock gives monotonic seconds and drives frames;
// a WallClock gives date and time, for moments compared across runs or across
// the application being in the background. Both have a manual variant that
// tests move by hand.

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since an arbitrary start; never goes back.
  virtual double now() const = 0;
};

class SteadyClock final : public Clock {
 public:
  double now() const override;
};

class ManualClock final : public Clock {
 public:
  double now() const override { return mNow; }
  void advanceBy(double seconds) { mNow += seconds; }

 private:
  double mNow = 0.0;
};

class WallClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  virtual ~WallClock() = default;
  virtual TimePoint now() const = 0;
};

class SystemWallClock final : public WallClock {
 public:
  TimePoint now() const override { return std::chrono::system_clock::now(); }
};

class ManualWallClock final : public WallClock {
 public:
  // 2024-01-01T00:00:00Z: a fixed start keeps tests reproducible.
  static constexpr std::chrono::seconds kDefaultStart{1704067200};

  ManualWallClock() : mNow(kDefaultStart) {}
  explicit ManualWallClock(TimePoint start) : mNow(start) {}

  TimePoint now() const override { return mNow; }
  void set(TimePoint moment) { mNow = moment; }
  void advanceBy(std::chrono::system_clock::duration step) { mNow += step; }

 private:
  TimePoint mNow;
};

}  // namespace engine
