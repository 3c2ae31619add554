/*
 * Steps frames and tears down what was destroyed in them. tick() takes its delta from the clock
 * and advance() from a fixed frame length, and both end in step(), which runs the phases in a
 * fixed order. Destroying only queues a node or component; flushDestroyed() later makes the
 * closing calls and frees the memory, so pointers used during the phases stay valid. Enabled
 * components sit in mLive, where a disabled one leaves a null until compactLive() runs between
 * phases.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {
namespace {

std::unique_ptr<Clock> makeClock(ClockMode mode) {
  if (mode == ClockMode::Manual) return std::make_unique<ManualClock>();
  return std::make_unique<SteadyClock>();
}

void collectPreOrder(Node& node, std::vector<Node*>& out) {
  out.push_back(&node);
  for (Node* child : node.children()) collectPreOrder(*child, out);
}

}  // namespace

// The delegated constructor installs the system wall clock; manual mode replaces it here so that
// both clocks move only by advance().
World::World(ClockMode mode) : World(makeClock(mode)) {
  if (mode == ClockMode::Manual) setWallClock(std::make_unique<ManualWallClock>());
}

// Members are built in the order of their declaration: mClock must come first, since the manual
// pointer, mTime and the first reading all use it.
World::World(std::unique_ptr<Clock> clock)
    : mClock(std::move(clock)),
      mManualClock(dynamic_cast<ManualClock*>(mClock.get())),
      mWallClock(std::make_unique<SystemWallClock>()),
      mTime(*mClock),
      mLastClockReading(mClock->now()),
      mTimedCalls(mTime),
      mRoutines(mTime),
      mScenes(*this) {}

// Done in the body, while the services that teardown calls may use still exist.
World::~World() { tearDownEverything(); }

void World::setWallClock(std::unique_ptr<WallClock> clock) {
  mWallClock = std::move(clock);
  // Refreshed together with the owner, since the previous clock has just been freed.
  mManualWallClock = dynamic_cast<ManualWallClock*>(mWallClock.get());
}

Node& World::createNode(std::string name) { return mScenes.activeScene().createNode(std::move(name)); }

void World::tick() {
  const double now = mClock->now();
  // A clock that went backwards gives 0, and a 2 s stall gives 1/3 s. The rest of the stall is
  // dropped, not carried over, because the full reading is stored next.
  const double delta = std::clamp(now - mLastClockReading, 0.0, kMaximumDeltaTime);
  mLastClockReading = now;
  step(delta);
}

void World::advance(double seconds) {
  // Rounds to the nearest frame: 0.01 s is 0.6 frames and runs one, 0.005 s is 0.3 and runs none.
  // Negative time runs none.
  const double frames = std::max(0.0, std::round(seconds / kFrameSeconds));
  advanceFrames(static_cast<std::uint64_t>(frames));
}

void World::advanceFrames(std::uint64_t frames) {
  if (mManualClock == nullptr) throw std::logic_error("World::advance needs the manual clock");
  const auto wallStep =
      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(kFrameSeconds));
  for (std::uint64_t i = 0; i < frames; ++i) {
    mManualClock->advanceBy(kFrameSeconds);
    if (mManualWallClock != nullptr) mManualWallClock->advanceBy(wallStep);
    // Keeps a later tick() from counting these frames a second time.
    mLastClockReading = mManualClock->now();
    step(kFrameSeconds);
  }
}

void World::step(double delta) {
  // Clears the flag on every way out, including an exception thrown by a phase.
  struct FrameScope {
    bool& inFrame;
    explicit FrameScope(bool& flag) : inFrame(flag) { inFrame = true; }
    ~FrameScope() { inFrame = false; }
  } scope{mInFrame};

  mTime.beginFrame(delta);
  mMainThread.runPending();
  // Closes the holes left since the last frame, before any phase starts to index the list.
  compactLive();
  runStarts();
  runUpdates();
  mTimedCalls.step();
  mRoutines.step();
  mTweens.step(delta);
  runLateUpdates();
  // Destroyed nodes stay allocated through all the phases above. Unloading scenes are collected
  // only after this, as they can go once their nodes are gone.
  flushDestroyed();
  mScenes.collectUnloaded();
  compactLive();
}

// Each phase walks the components live when it began: one enabled during the
// phase waits for the next frame, one disabled is skipped (its slot is null).
void World::runStarts() {
  const std::size_t count = mLive.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = mLive[i];
    if (component == nullptr || component->mStarted || component->isDoomed()) continue;
    // Set before the call, so a component that is disabled and enabled again inside start() is not
    // started twice.
    component->mStarted = true;
    component->start();
  }
}

void World::runUpdates() {
  const std::size_t count = mLive.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = mLive[i];
    // A component enabled during runStarts() is already in the list but not started; it gets its
    // first update after its start, in the next frame.
    if (component == nullptr || !component->mStarted || component->isDoomed()) continue;
    component->update();
  }
}

void World::runLateUpdates() {
  const std::size_t count = mLive.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = mLive[i];
    if (component == nullptr || !component->mStarted || component->isDoomed()) continue;
    component->lateUpdate();
  }
}

void World::addLive(Component& component) {
  // The slot lets removeLive() clear the entry without a search; compactLive() must renumber it
  // whenever entries move.
  component.mLiveSlot = mLive.size();
  mLive.push_back(&component);
}

void World::removeLive(Component& component) {
  mLive[component.mLiveSlot] = nullptr;
  mLiveHasHoles = true;
}

void World::compactLive() {
  if (!mLiveHasHoles) return;
  std::erase(mLive, nullptr);
  // With A, a hole and C, erasing moves C from slot 2 to slot 1; a stale slot would make
  // removeLive() clear the wrong entry.
  for (std::size_t i = 0; i < mLive.size(); ++i) mLive[i]->mLiveSlot = i;
  mLiveHasHoles = false;
}

std::size_t World::liveComponentCount() const {
  return static_cast<std::size_t>(std::count_if(mLive.begin(), mLive.end(), [](auto* c) { return c != nullptr; }));
}

void World::releaseServices(Component& component) {
  mRoutines.stopAll(&component);
  mTimedCalls.cancelAll(&component);
}

void World::tearDown(Node& top) {
  // Nodes and components are listed before any callback runs, so the loops below do not depend on
  // the tree staying unchanged.
  std::vector<Node*> nodes;
  collectPreOrder(top, nodes);
  std::vector<Component*> components;
  for (Node* node : nodes) {
    for (const auto& component : node->mComponents) {
      component->mDestroying = true;
      components.push_back(component.get());
    }
  }
  // Every disable of the subtree first, then every destroy, both parent first.
  for (Component* component : components) {
    // Skips components that were not enabled, or that an earlier onDisable() in this loop has
    // disabled.
    if (!component->mLive) continue;
    component->mLive = false;
    removeLive(*component);
    component->onDisable();
  }
  for (Component* component : components) {
    // A component that never awoke gets no onDestroy().
    const bool awoken = component->mAwoken;
    component->mTornDown = true;
    if (awoken) component->onDestroy();
  }
  // Comes after every onDestroy(), so routines and timed calls started there are stopped too,
  // before their owners are freed.
  for (Component* component : components) releaseServices(*component);
  top.detach();  // frees the subtree
}

void World::tearDown(Component& component) {
  if (component.mLive) {
    component.mLive = false;
    removeLive(component);
    component.onDisable();
  }
  component.mTornDown = true;
  if (component.mAwoken) component.onDestroy();
  releaseServices(component);
  // Frees the component, so it must be the last use of the reference.
  std::erase_if(component.mNode->mComponents, [&](const auto& owned) { return owned.get() == &component; });
}

void World::flushDestroyed() {
  // Teardown calls may destroy more; loop until nothing is left.
  while (!mDoomedNodes.empty() || !mDoomedComponents.empty()) {
    // Taking the whole queue lets teardown calls queue more without disturbing this loop; the
    // outer loop picks those up.
    const std::vector<Component*> components = std::exchange(mDoomedComponents, {});
    for (Component* component : components) {
      // On a destroyed node, the node's teardown takes care of it.
      if (!component->mNode->isDestroying()) tearDown(*component);
    }
    // With a parent and its child both queued, only the parent remains. The filter must finish
    // before the first teardown, because it reads parents that a teardown frees.
    std::vector<Node*> nodes = std::exchange(mDoomedNodes, {});
    // Only the tops of destroyed subtrees: each one frees what is below it.
    std::erase_if(nodes, [](Node* node) { return node->mParent != nullptr && node->mParent->mDestroying; });
    for (Node* node : nodes) tearDown(*node);
  }
}

void World::tearDownEverything() {
  // Pending work is dropped first, then once more after the flush, since onDisable() and
  // onDestroy() may have started new work.
  mRoutines.stopEverything();
  mTimedCalls.clear();
  mTweens.cancelAll();
  for (Scene* scene : mScenes.allScenes()) {
    for (Node* root : scene->roots()) root->destroy();
  }
  flushDestroyed();
  mRoutines.stopEverything();
  mTimedCalls.clear();
  mTweens.cancelAll();
}

template <class Visit>
void World::forEachAwokenComponent(Visit visit) {
  // Collected from the nodes rather than from mLive, so disabled components are reached as well.
  std::vector<Ref<Component>> components;
  for (Scene* scene : mScenes.allScenes()) {
    for (Node* root : scene->roots()) {
      std::vector<Node*> nodes;
      collectPreOrder(*root, nodes);
      for (Node* node : nodes) {
        for (const auto& component : node->mComponents) components.emplace_back(component.get());
      }
    }
  }
  // A call may load a scene and free components still in the list.
  for (const Ref<Component>& ref : components) {
    Component* component = ref.get();
    // Tested just before each visit, so a component destroyed by an earlier one is passed over.
    if (component != nullptr && component->mAwoken && !component->mTornDown && !component->mDestroying)
      visit(*component);
  }
}

void World::applicationPause(bool paused) {
  forEachAwokenComponent([paused](Component& component) { component.onApplicationPause(paused); });
}

void World::applicationQuit() {
  forEachAwokenComponent([](Component& component) { component.onApplicationQuit(); });
}

}  // namespace engine
