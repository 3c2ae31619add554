/*
 * Keeps a component's live state in step with its own flag and its node, and forwards timed calls
 * and routines to the world with the component as their owner. The live state changes in
 * refreshState, which setEnabled calls here and the node calls on attaching and on activation
 * changes.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace engine {

World& Component::world() const { return mNode->world(); }

const Time& Component::time() const { return world().time(); }

Tweens& Component::tweens() const { return world().tweens(); }

void Component::setEnabled(bool enabled) {
  if (mEnabled == enabled) return;
  mEnabled = enabled;
  refreshState();
}

void Component::destroy() {
  // A repeated call is ignored, so the component is queued from here only once.
  if (mDestroying || mTornDown) return;
  mDestroying = true;
  world().queueDestroy(*this);
}

bool Component::isDoomed() const { return mDestroying || mTornDown || mNode->isDestroying(); }

void Component::refreshState() {
  if (mTornDown) return;
  if (mNode->activeInHierarchy() && !mAwoken && !isDoomed()) {
    // Set before the call, so a refreshState nested inside awake() does not awaken it twice.
    mAwoken = true;
    awake();
  }
  // Read after awake(), which may have disabled the component or deactivated the node.
  const bool want = mEnabled && mAwoken && mNode->activeInHierarchy();
  if (want == mLive) return;
  if (want && isDoomed()) return;  // never enabled again once destroyed
  // Settled before the callbacks, so a nested refreshState compares against the new state.
  mLive = want;
  if (want) {
    world().addLive(*this);
    onEnable();
  } else {
    world().removeLive(*this);
    onDisable();
  }
}

void Component::invoke(std::string name, double delay, std::function<void()> call) {
  if (mTornDown) return;
  world().timedCalls().invoke(this, std::move(name), delay, std::move(call));
}

void Component::invokeRepeating(std::string name, double delay, double rate, std::function<void()> call) {
  if (mTornDown) return;
  world().timedCalls().invokeRepeating(this, std::move(name), delay, rate, std::move(call));
}

void Component::cancelInvoke(std::string_view name) { world().timedCalls().cancel(this, name); }

void Component::cancelInvoke() { world().timedCalls().cancelAll(this); }

bool Component::isInvoking(std::string_view name) const { return world().timedCalls().isInvoking(this, name); }

bool Component::isInvoking() const { return world().timedCalls().isInvoking(this); }

RoutineId Component::startRoutine(Routine routine) {
  if (!mNode->activeInHierarchy() || isDoomed()) {
    log::message("a routine was not started: its node '" + mNode->name() + "' is inactive or destroyed");
    return {};
  }
  return world().routines().start(this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) { world().routines().stop(id); }

void Component::stopAllRoutines() { world().routines().stopAll(this); }

}  // namespace engine
