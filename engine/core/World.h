#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TimedCalls.h"
#include "engine/core/Tweens.h"

// The world owns the scenes, the clocks and the per-frame services, and steps
// frames. The application loop calls tick(); tests use the manual clock:
//
//   World world{ClockMode::Manual};
//   world.scenes().registerScene("Game", buildGame);
//   world.scenes().load("Game");
//   world.advance(2.0);          // 120 frames of 1/60 s, in microseconds
//
// A frame: time moves; main-thread jobs run; pending starts; update; timed
// calls; routines; tweens; lateUpdate; destroyed nodes and components go.

namespace engine {

class Component;
class Node;

enum class ClockMode { Real, Manual };

class World {
 public:
  explicit World(ClockMode mode = ClockMode::Real);
  // A custom frame clock (say, one that a test moves by irregular steps).
  explicit World(std::unique_ptr<Clock> clock);
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  // One frame; its delta is the clock's progress since the last frame, capped
  // at kMaximumDeltaTime.
  void tick();
  // Manual clock only: frames of 1/60 s (rounded to whole frames), moving the
  // manual clock and the manual wall clock along. Throws std::logic_error on a
  // real clock.
  void advance(double seconds);
  void advanceFrames(std::uint64_t frames);

  const Time& time() const { return mTime; }
  Clock& clock() const { return *mClock; }
  // Null unless the world runs on the manual clock.
  ManualClock* manualClock() const { return mManualClock; }

  WallClock& wallClock() const { return *mWallClock; }
  // Null unless the wall clock is a ManualWallClock.
  ManualWallClock* manualWallClock() const { return mManualWallClock; }
  void setWallClock(std::unique_ptr<WallClock> clock);

  SceneManager& scenes() { return mScenes; }
  const SceneManager& scenes() const { return mScenes; }
  // A root node in the active scene.
  Node& createNode(std::string name);

  TimedCalls& timedCalls() { return mTimedCalls; }
  RoutineRunner& routines() { return mRoutines; }
  Tweens& tweens() { return mTweens; }
  MainThreadQueue& mainThread() { return mMainThread; }

  // Delivered to every awoken component not yet destroyed.
  void applicationPause(bool paused);
  void applicationQuit();

  bool isInFrame() const { return mInFrame; }
  std::size_t liveComponentCount() const;

 private:
  friend class Component;
  friend class Node;
  friend class SceneManager;

  void step(double delta);
  void runStarts();
  void runUpdates();
  void runLateUpdates();

  void addLive(Component& component);
  void removeLive(Component& component);
  void compactLive();

  void queueDestroy(Node& node) { mDoomedNodes.push_back(&node); }
  void queueDestroy(Component& component) { mDoomedComponents.push_back(&component); }
  // Tears down what was destroyed; runs at the end of a frame, and at once for
  // scene loads outside a frame.
  void flushDestroyed();
  void tearDown(Node& top);
  void tearDown(Component& component);
  void releaseServices(Component& component);
  void tearDownEverything();

  template <class Visit>
  void forEachAwokenComponent(Visit visit);

  std::unique_ptr<Clock> mClock;
  ManualClock* mManualClock = nullptr;
  std::unique_ptr<WallClock> mWallClock;
  ManualWallClock* mManualWallClock = nullptr;
  Time mTime;
  double mLastClockReading;

  MainThreadQueue mMainThread;
  TimedCalls mTimedCalls;
  RoutineRunner mRoutines;
  Tweens mTweens;

  // Enabled components in the order they were enabled; a disabled one leaves
  // a hole until the next compaction, so iteration never shifts.
  std::vector<Component*> mLive;
  bool mLiveHasHoles = false;

  std::vector<Node*> mDoomedNodes;
  std::vector<Component*> mDoomedComponents;
  bool mInFrame = false;
  bool mTearingDown = false;

  SceneManager mScenes;  // last: its nodes use the services above
};

}  // namespace engine
