/*
 * Passes control between awaiting and awaited coroutines and records what a suspended one waits
 * for. Awaiting a child links the two promises and jumps into the child; when the child finishes,
 * its final awaiter unlinks them and jumps back. The timed, next-frame and polling awaitables all
 * store a RoutineWait in the promise, which the runner checks on later frames. The promise's
 * runner must therefore be set before the body runs.
 */
#include "engine/core/Routine.h"

#include "engine/core/RoutineRunner.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (mHandle) mHandle.destroy();
    mHandle = std::exchange(other.mHandle, {});
  }
  return *this;
}

Routine::~Routine() {
  if (mHandle) mHandle.destroy();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
  const Handle parent = finished.promise().parent;
  // A top routine has no one to continue, so control returns to whoever resumed it. Its frame
  // stays suspended at the end until its owner destroys it.
  if (!parent) return std::noop_coroutine();
  // Unlinked first, so the runner's search for the innermost routine ends at the parent again.
  parent.promise().child = {};
  return parent;
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
  const Handle child = mChild.mHandle;
  // The child's own waits read the clock through this pointer.
  child.promise().runner = parent.promise().runner;
  child.promise().parent = parent;
  parent.promise().child = child;
  return child;  // starts the child now
}

void Routine::ChildAwaiter::await_resume() const {
  if (!mChild.mHandle) return;
  // The child's exception surfaces at the parent's co_await, where it can be caught.
  if (const auto error = mChild.mHandle.promise().error) std::rethrow_exception(error);
}

namespace {

void suspendWith(Routine::Handle routine, RoutineWait wait) noexcept {
  auto& promise = routine.promise();
  wait.frame = promise.runner->time().frameCount();
  promise.wait = wait;
}

}  // namespace

void WaitSeconds::await_suspend(Routine::Handle routine) const noexcept {
  const Time& time = routine.promise().runner->time();
  RoutineWait wait;
  wait.kind = realtime ? RoutineWait::Kind::RealTime : RoutineWait::Kind::GameTime;
  wait.until = (realtime ? time.realtimeSinceStartup() : time.time()) + seconds;
  suspendWith(routine, wait);
}

void NextFrame::await_suspend(Routine::Handle routine) const noexcept {
  RoutineWait wait;
  wait.kind = RoutineWait::Kind::NextFrame;
  suspendWith(routine, wait);
}

namespace {

bool callPredicate(const void* context) { return (*static_cast<const std::function<bool()>*>(context))(); }

}  // namespace

void WaitUntil::await_suspend(Routine::Handle routine) const noexcept {
  // The predicate is part of the awaiter, which the suspended frame keeps alive, so its address
  // stays valid while it is polled.
  suspendUntil(routine, &callPredicate, &predicate);
}

void suspendUntil(Routine::Handle routine, bool (*poll)(const void*), const void* context) noexcept {
  RoutineWait wait;
  wait.kind = RoutineWait::Kind::Poll;
  wait.poll = poll;
  wait.context = context;
  suspendWith(routine, wait);
}

}  // namespace engine
