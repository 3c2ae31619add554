#pragma once
// A seat's turn timer, drawn as a ring that fills around the avatar. A turn
// expires once the ring is full; the time spent with the application in the
// background counts, so a turn never outlasts its length by a pause.
#include <chrono>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace match {

// The ring's picture; none on a headless table.
class TimerRing {
 public:
  virtual ~TimerRing() = default;
  virtual void setShown(bool shown) = 0;
  virtual void setFill(float amount) = 0;  // 0 to 1, clamped by the ring
};

class Timer : public engine::Component {
 public:
  // The seat (mId) whose turn ran out.
  static inline engine::Event<int> onTimeOut;
  // Declared for the ring's warning; no turn raises it.
  static inline engine::Event<int> onTimerAboutToEnd;
  // Elapsed time of the timer updated last; 0 after any start or stop.
  static inline float waitTime = 0.0f;

  TimerRing* timerImage = nullptr;
  bool coolingDown = false;
  float time = 60.0f;
  float onlineTimer = 0.0f;
  int mId = 0;
  bool isFakePlayer = false;

  void startTimer();
  void stopTimer();
  static float getRemainingTime() { return waitTime; }
  void setRemainingTime(float elapsed) { onlineTimer = elapsed; }
  bool isRingShown() const { return mRingShown; }
  // The turn ran out and the timer has not been started or stopped since.
  bool hasExpired() const { return mExpired; }

 protected:
  void update() override;
  void onApplicationPause(bool paused) override;

 private:
  void showRing(bool shown);
  void setFill(float amount);

  bool mRingShown = false;
  bool mExpired = false;
  bool mPauseRecorded = false;
  std::chrono::system_clock::time_point timeBeforePause{};
  // The turn running when the application went away, and how far it was:
  // a minimised window keeps counting frames, a suspended one does not, and
  // either way the time away counts once.
  float mElapsedAtPause = 0.0f;
  bool mRunningAtPause = false;
  unsigned mRun = 0, mRunAtPause = 0;
};

}  // namespace match
