#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Time.h"

// Calls addressed by name, so they can be cancelled by name, on the game clock:
//   invoke("invokeSetTurn", 0.5f, [this] { invokeSetTurn(); });
//   cancelInvoke("invokeSetTurn");
// Each call has an owner (its component); its calls end when it is destroyed.
// A call never runs in the frame in which it was scheduled.

namespace engine {

class TimedCalls {
 public:
  explicit TimedCalls(const Time& time) : mTime(&time) {}
  TimedCalls(const TimedCalls&) = delete;
  TimedCalls& operator=(const TimedCalls&) = delete;

  void invoke(const void* owner, std::string name, double delay, std::function<void()> call);
  // First after delay, then every rate seconds.
  void invokeRepeating(const void* owner, std::string name, double delay, double rate, std::function<void()> call);

  void cancel(const void* owner, std::string_view name);
  void cancelAll(const void* owner);
  void clear();

  bool isInvoking(const void* owner, std::string_view name) const;
  bool isInvoking(const void* owner) const;
  std::size_t pendingCount() const;

  // Runs the calls that are due, earliest first.
  void step();

 private:
  struct Entry {
    const void* owner;
    std::string name;
    double due;
    double rate;  // 0 for a single call
    std::uint64_t frame;
    std::function<void()> call;
    bool cancelled = false;
  };

  void schedule(const void* owner, std::string name, double delay, double rate, std::function<void()> call);
  void compact();

  const Time* mTime;
  // Entries stay in place while a call runs, even if it schedules more.
  std::vector<std::unique_ptr<Entry>> mEntries;
  std::vector<Entry*> mDue;
  bool mStepping = false;
};

}  // namespace engine
