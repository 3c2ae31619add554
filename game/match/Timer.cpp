/*
 * Counts a turn's seconds up to `time`, shows them as the ring's fill and raises onTimeOut when
 * the ring is full. startTimer arms the count, update advances it while coolingDown holds, and
 * onApplicationPause adds the time spent away, which the next update then checks against the
 * length.
 */
#include "match/Timer.h"

#include <algorithm>

#include "engine/core/World.h"

namespace match {

void Timer::startTimer() {
  stopTimer();
  setFill(0.0f);
  showRing(true);
  coolingDown = true;
  mExpired = false;
  // A new run number lets a resume tell this turn from the one that was running at the pause.
  ++mRun;
  onlineTimer = 0.0f;
  waitTime = 0.0f;
}

void Timer::stopTimer() {
  coolingDown = false;
  mExpired = false;
  showRing(false);
  setFill(0.0f);
  onlineTimer = 0.0f;
  waitTime = 0.0f;
}

void Timer::update() {
  if (!coolingDown) return;
  onlineTimer += Component::time().deltaTime();
  waitTime = onlineTimer;
  // A length of zero or less counts as full, so the turn expires on its first update.
  float fill = this->time > 0.0f ? onlineTimer / this->time : 1.0f;
  setFill(fill);
  if (fill < 1.0f) return;
  // The ring stays full and visible on an expired turn.
  coolingDown = false;
  // Set before the event, so a handler that restarts or stops the timer has the last word.
  mExpired = true;
  onTimeOut.invoke(mId);
}

void Timer::onApplicationPause(bool paused) {
  if (isFakePlayer) return;
  if (paused) {
    timeBeforePause = world().wallClock().now();
    mPauseRecorded = true;
    mElapsedAtPause = onlineTimer;
    mRunningAtPause = coolingDown;
    mRunAtPause = mRun;
    return;
  }
  if (!mPauseRecorded) return;
  mPauseRecorded = false;
  // Only the turn that was running then, and still is, gets the time away.
  if (!mRunningAtPause || !coolingDown || mRun != mRunAtPause) return;
  std::chrono::duration<float> away = world().wallClock().now() - timeBeforePause;
  // Paused at 10 s and away for 20 s gives 30 s. If frames went on counting meanwhile, the larger
  // value wins and the two are not added up.
  if (away.count() > 0.0f) onlineTimer = std::max(onlineTimer, mElapsedAtPause + away.count());
}

void Timer::showRing(bool shown) {
  mRingShown = shown;
  if (timerImage) timerImage->setShown(shown);
}

void Timer::setFill(float amount) {
  if (timerImage) timerImage->setFill(amount);
}

}  // namespace match
