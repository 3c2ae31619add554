#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/core/Routine.h"

// A value delivered later, on the main thread (a web response handed over by
// the main-thread queue). Copies share one slot: give one to whoever delivers
// and co_await another in a routine.
//
//   Pending<Response> reply;
//   client.get(url, [reply](Response r) mutable { reply.deliver(std::move(r)); });
//   Response r = co_await reply;

namespace engine {

template <class T>
class Pending {
 public:
  Pending() : mSlot(std::make_shared<std::optional<T>>()) {}

  void deliver(T value) const { *mSlot = std::move(value); }
  bool ready() const { return mSlot->has_value(); }

  const T& value() const {
    if (!ready()) throw std::logic_error("Pending value read before delivery");
    return **mSlot;
  }

  struct Awaiter {
    std::shared_ptr<std::optional<T>> slot;

    bool await_ready() const noexcept { return slot->has_value(); }
    void await_suspend(Routine::Handle routine) const noexcept { suspendUntil(routine, &Awaiter::isReady, slot.get()); }
    T await_resume() const { return **slot; }

    static bool isReady(const void* context) { return static_cast<const std::optional<T>*>(context)->has_value(); }
  };

  Awaiter operator co_await() const noexcept { return Awaiter{mSlot}; }

 private:
  std::shared_ptr<std::optional<T>> mSlot;
};

}  // namespace engine
