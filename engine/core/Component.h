#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

// Behaviour attached to a node. Life cycle, in order:
//   awake        once, when created on (or first placed in) an active node
//   onEnable     each time it becomes enabled and active in hierarchy
//   start        once, before its first update
//   update, lateUpdate   every frame while enabled and active
//   onDisable    each time it stops being enabled and active
//   onDestroy    once, at the end of the frame it was destroyed (if awoken)
// onApplicationPause and onApplicationQuit reach every live component.
//
// Disabling a component stops its updates only; its timed calls and routines
// go on. Deactivating its node (or an ancestor) also stops its routines.
// Destroying it ends both. The constructor runs before the component is
// attached: use awake() for anything that needs node() or world().

namespace engine {

class Node;
class World;
class Time;
class Tweens;

class Component : public Object {
 public:
  ~Component() override = default;

  Node& node() const { return *mNode; }
  World& world() const;
  const Time& time() const;
  Tweens& tweens() const;

  bool enabled() const { return mEnabled; }
  void setEnabled(bool enabled);
  // Enabled, active in hierarchy and awoken: receiving updates.
  bool isActiveAndEnabled() const { return mLive; }

  // Freed at the end of the frame.
  void destroy();
  bool isDestroying() const { return mDestroying; }

  template <class T>
  T* getComponent() const;

  // Timed calls addressed by name.
  void invoke(std::string name, double delay, std::function<void()> call);
  void invokeRepeating(std::string name, double delay, double rate, std::function<void()> call);
  void cancelInvoke(std::string_view name);
  void cancelInvoke();
  bool isInvoking(std::string_view name) const;
  bool isInvoking() const;

  // Routines; refused (empty id) while the node is not active in hierarchy.
  RoutineId startRoutine(Routine routine);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

 protected:
  Component() = default;

  // Found before the namespace functions of the same names (say, POSIX wait).
  static WaitSeconds wait(double seconds) { return engine::wait(seconds); }
  static WaitSeconds waitRealtime(double seconds) { return engine::waitRealtime(seconds); }
  static NextFrame nextFrame() { return engine::nextFrame(); }
  static WaitUntil waitUntil(std::function<bool()> predicate) { return engine::waitUntil(std::move(predicate)); }

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onApplicationPause(bool /*paused*/) {}
  virtual void onApplicationQuit() {}

 private:
  friend class Node;
  friend class World;

  // Brings the enable state in line with the node; calls awake, onEnable and
  // onDisable as needed. Safe to call again from inside those calls.
  void refreshState();
  bool isDoomed() const;

  Node* mNode = nullptr;
  std::size_t mLiveSlot = 0;
  bool mEnabled = true;
  bool mAwoken = false;
  bool mStarted = false;
  bool mLive = false;
  bool mDestroying = false;
  bool mTornDown = false;
};

}  // namespace engine
