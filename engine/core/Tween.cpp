/*
 * Moves one tween through its delay and its eased run, reading the start value only when the delay
 * is over.
 */
#include "engine/core/Tween.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

// An empty token is expired from the outset, so such a tween is never taken for one whose target
// is gone.
Tween::Tween(const void* target, std::weak_ptr<const void> alive, float duration)
    : mTarget(target), mAlive(std::move(alive)), mTracksLife(!mAlive.expired()), mDuration(std::max(0.0f, duration)) {}

Tween& Tween::setDelay(float seconds) {
  mDelay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::setEase(Ease curve) {
  mEase = curve;
  return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
  mOnComplete = std::move(callback);
  return *this;
}

bool Tween::advance(double delta) {
  mElapsed += delta;
  const double running = mElapsed - mDelay;
  if (running < -kTimeEpsilon) return false;
  if (!mBegun) {
    mBegun = true;
    begin();
  }
  // A zero duration is always done here, so the division below is never reached with it.
  const bool done = running + kTimeEpsilon >= mDuration;
  const double progress = done ? 1.0 : std::max(0.0, running) / mDuration;
  apply(ease(mEase, static_cast<float>(progress)));
  return done;
}

}  // namespace engine
