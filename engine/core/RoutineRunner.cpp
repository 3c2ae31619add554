/*
 * Keeps one entry per started routine and drives it until it finishes, throws or is stopped.
 * step() finds the innermost awaited routine of each entry, tests its wait and resumes it through
 * resume(), which start() also uses for the first run. Routines may start or stop others while
 * they run, so entries are addressed by index and stopped ones are only flagged. compact() erases
 * them once mStepDepth is back to zero.
 */
#include "engine/core/RoutineRunner.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// Only the deepest child holds the current wait; its ancestors are suspended until it finishes.
Routine::Handle innermostOf(Routine::Handle top) {
  Routine::Handle handle = top;
  while (handle.promise().child) handle = handle.promise().child;
  return handle;
}

}  // namespace

RoutineRunner::~RoutineRunner() { stopEverything(); }

RoutineId RoutineRunner::start(const void* owner, Routine routine) {
  const Routine::Handle handle = routine.release();
  // An empty routine yields the id 0, which tests false and is never handed out, as ids begin at
  // 1.
  if (!handle) return {};
  handle.promise().runner = this;
  const std::uint64_t id = mNextId++;
  mEntries.push_back(Entry{id, owner, handle});
  // The entry must exist before this call, because resume() works on its index. If the first run
  // throws, the caller gets the exception and no id.
  if (const auto error = resume(mEntries.size() - 1, handle)) std::rethrow_exception(error);
  return RoutineId{id};
}

std::exception_ptr RoutineRunner::resume(std::size_t index, Routine::Handle innermost) {
  mEntries[index].running = true;
  // While this is above zero nothing is erased, so index still names the same entry after the
  // routine returns.
  ++mStepDepth;
  innermost.resume();
  --mStepDepth;
  // Re-read: the routine may have started others and moved the entries.
  Entry& entry = mEntries[index];
  entry.running = false;
  std::exception_ptr error;
  if (entry.top.done()) {
    error = entry.top.promise().error;
    entry.stopped = true;
  }
  // Covers both a finished routine and one stopped while it ran. Destroying the top frame also
  // destroys the children it is awaiting, since each awaiter owns its child.
  if (entry.stopped) std::exchange(entry.top, {}).destroy();
  if (mStepDepth == 0) compact();
  return error;
}

void RoutineRunner::stopEntry(Entry& entry) {
  if (entry.stopped) return;
  entry.stopped = true;
  // A routine that is executing is destroyed once it suspends.
  if (entry.running) return;
  // Cleared before destroying: the frame's destructors may start routines.
  const Routine::Handle top = std::exchange(entry.top, {});
  top.destroy();
}

void RoutineRunner::stop(RoutineId id) {
  for (std::size_t i = 0; i < mEntries.size(); ++i) {
    if (mEntries[i].id == id.value) stopEntry(mEntries[i]);
  }
  if (mStepDepth == 0) compact();
}

void RoutineRunner::stopAll(const void* owner) {
  for (std::size_t i = 0; i < mEntries.size(); ++i) {
    if (mEntries[i].owner == owner) stopEntry(mEntries[i]);
  }
  if (mStepDepth == 0) compact();
}

void RoutineRunner::stopEverything() {
  for (std::size_t i = 0; i < mEntries.size(); ++i) stopEntry(mEntries[i]);
  if (mStepDepth == 0) compact();
}

bool RoutineRunner::isRunning(RoutineId id) const {
  return std::any_of(mEntries.begin(), mEntries.end(), [id](const Entry& e) { return e.id == id.value && !e.stopped; });
}

std::size_t RoutineRunner::runningCount() const {
  return static_cast<std::size_t>(
      std::count_if(mEntries.begin(), mEntries.end(), [](const Entry& e) { return !e.stopped; }));
}

std::size_t RoutineRunner::runningCount(const void* owner) const {
  return static_cast<std::size_t>(std::count_if(mEntries.begin(), mEntries.end(),
                                                [owner](const Entry& e) { return !e.stopped && e.owner == owner; }));
}

bool RoutineRunner::waitIsOver(const RoutineWait& wait) const {
  // A wait stored in frame 10 is refused for the rest of frame 10 and can end from frame 11 on,
  // even for zero seconds.
  if (mTime->frameCount() <= wait.frame && wait.kind != RoutineWait::Kind::None) return false;
  switch (wait.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::NextFrame: return true;
    // The tolerance lets a wait end when the clock is within kTimeEpsilon of the target.
    case RoutineWait::Kind::GameTime: return mTime->time() + kTimeEpsilon >= wait.until;
    case RoutineWait::Kind::RealTime: return mTime->realtimeSinceStartup() + kTimeEpsilon >= wait.until;
    case RoutineWait::Kind::Poll: return wait.poll(wait.context);
  }
  return true;
}

void RoutineRunner::step() {
  std::exception_ptr firstError;
  ++mStepDepth;
  // Routines started during this step wait for the next one.
  const std::size_t count = mEntries.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A stopped entry may already have lost its frame, so its handle must not be followed.
    if (mEntries[i].stopped) continue;
    const Routine::Handle innermost = innermostOf(mEntries[i].top);
    if (!waitIsOver(innermost.promise().wait)) continue;
    // Cleared before resuming, because the routine writes its next wait while it runs; clearing
    // afterwards would wipe that out.
    innermost.promise().wait = {};
    // The first error is kept for the end of the step; later ones are dropped.
    if (auto error = resume(i, innermost); error && !firstError) firstError = error;
  }
  --mStepDepth;
  compact();
  if (firstError) std::rethrow_exception(firstError);
}

void RoutineRunner::compact() {
  // A running entry stays even when stopped, since resume() still has to destroy its frame.
  std::erase_if(mEntries, [](const Entry& e) { return e.stopped && !e.running; });
}

}  // namespace engine
