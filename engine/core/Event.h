#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

// A static event: subscribers are called synchronously, in subscription order.
// A subscriber may subscribe or unsubscribe anyone during a call: one
// unsubscribed before its turn is skipped, one subscribed during a call is
// first called by the next one.

namespace engine {

struct EventToken {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  EventToken subscribe(Handler handler) {
    mSlots.push_back({mNextId, std::move(handler), false});
    return EventToken{mNextId++};
  }

  bool unsubscribe(EventToken token) {
    for (auto it = mSlots.begin(); it != mSlots.end(); ++it) {
      if (it->id != token.value || it->removed) continue;
      if (mDepth == 0) {
        mSlots.erase(it);
      } else {
        it->removed = true;  // erased once the outermost call ends
      }
      return true;
    }
    return false;
  }

  void clear() {
    if (mDepth == 0) {
      mSlots.clear();
      return;
    }
    for (Slot& slot : mSlots) slot.removed = true;
  }

  void invoke(Args... args) {
    // A deque keeps each slot in place while handlers subscribe more.
    const std::size_t count = mSlots.size();
    ++mDepth;
    const DepthGuard guard{*this};
    for (std::size_t i = 0; i < count; ++i) {
      if (!mSlots[i].removed) mSlots[i].handler(args...);
    }
  }

  std::size_t subscriberCount() const {
    std::size_t count = 0;
    for (const Slot& slot : mSlots) count += slot.removed ? 0 : 1;
    return count;
  }

 private:
  struct Slot {
    std::uint64_t id;
    Handler handler;
    bool removed;
  };

  struct DepthGuard {
    Event& event;
    ~DepthGuard() {
      if (--event.mDepth == 0) std::erase_if(event.mSlots, [](const Slot& s) { return s.removed; });
    }
  };

  std::deque<Slot> mSlots;
  std::uint64_t mNextId = 1;
  int mDepth = 0;
};

}  // namespace engine
