#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

// A resumable routine: a C++20 coroutine started on a component.
//
//   Routine Dealer::dealCards() {
//     for (int i = 0; i < 10; ++i) {
//       co_await wait(0.1f);
//       dealOne();
//     }
//     co_await nextFrame();
//     co_await flipTopCard();   // another routine, run to its end
//   }
//   ...
//   startRoutine(dealCards());
//
// A routine is lazy until started, runs at once up to its first suspension,
// then resumes during the frames after. Its frame is allocated once; waiting
// costs no allocation. A coroutine lambda must not capture: the closure dies
// before the routine ends.

namespace engine {

class RoutineRunner;

// What a suspended routine is waiting for. A routine never resumes in the
// frame in which it suspended.
struct RoutineWait {
  enum class Kind : std::uint8_t { None, NextFrame, GameTime, RealTime, Poll };

  Kind kind = Kind::None;
  std::uint64_t frame = 0;
  double until = 0.0;
  bool (*poll)(const void*) = nullptr;
  const void* context = nullptr;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle finished) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineRunner* runner = nullptr;
    Handle parent;  // the routine awaiting this one
    Handle child;   // the routine this one awaits
    RoutineWait wait;
    std::exception_ptr error;

    Routine get_return_object() noexcept { return Routine{Handle::from_promise(*this)}; }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : mHandle(std::exchange(other.mHandle, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Awaiting a routine runs it inside the awaiting one, to its end.
  class ChildAwaiter;
  ChildAwaiter operator co_await() && noexcept;

  // Hands the frame to a new owner (the runner).
  Handle release() noexcept { return std::exchange(mHandle, {}); }

 private:
  explicit Routine(Handle handle) : mHandle(handle) {}

  Handle mHandle;
};

class Routine::ChildAwaiter {
 public:
  explicit ChildAwaiter(Routine child) : mChild(std::move(child)) {}
  bool await_ready() const noexcept { return !mChild.mHandle; }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const;

 private:
  Routine mChild;  // owns the child frame until the awaiting expression ends
};

inline Routine::ChildAwaiter Routine::operator co_await() && noexcept { return ChildAwaiter{std::move(*this)}; }

// --- awaitables -------------------------------------------------------------

struct WaitSeconds {
  double seconds;
  bool realtime;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const noexcept;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> predicate;

  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle routine) const noexcept;
  void await_resume() const noexcept {}
};

// Game seconds; they follow the engine clock.
inline WaitSeconds wait(double seconds) { return {seconds, false}; }
// Clock seconds, whatever the game's frame deltas.
inline WaitSeconds waitRealtime(double seconds) { return {seconds, true}; }
inline NextFrame nextFrame() { return {}; }
// Checked once a frame.
inline WaitUntil waitUntil(std::function<bool()> predicate) { return {std::move(predicate)}; }

// Used by awaitables defined elsewhere (Pending): wait until poll(context)
// returns true, checked once a frame.
void suspendUntil(Routine::Handle routine, bool (*poll)(const void*), const void* context) noexcept;

struct RoutineId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(const RoutineId&, const RoutineId&) = default;
};

}  // namespace engine
