/*
 * Owns the running tweens and moves them along with the game clock. The factories pass a getter, a
 * setter and an end value to to(), which adopts the tween under a fresh id. Ending a tween sets
 * mFinished; during a step the entry stays in the list until the step's end, so the loop's indices
 * and references hold while completion calls add or cancel tweens.
 */
#include "engine/core/Tweens.h"

#include <utility>

#include "engine/core/Node.h"

namespace engine {

// Ids count up from 1, so a TweenId of 0 stays free to mean no tween.
void Tweens::adopt(std::unique_ptr<Tween> tween) {
  tween->mId = TweenId{mNextId++};
  mTweens.push_back(std::move(tween));
}

// The lambdas hold the node by reference; the life token is what stops step() from calling them
// once the node is freed. The start position is read when the tween begins, not here.
Tween& Tweens::moveLocal(Node& node, Vec3 to, float duration) {
  return this->to<Vec3>(
      &node, node.lifeToken(), [&node] { return node.localPosition(); },
      [&node](const Vec3& v) { node.setLocalPosition(v); }, to, duration);
}

Tween& Tweens::move(Node& node, Vec3 worldTo, float duration) {
  return this->to<Vec3>(
      &node, node.lifeToken(), [&node] { return node.position(); }, [&node](const Vec3& v) { node.setPosition(v); },
      worldTo, duration);
}

Tween& Tweens::scale(Node& node, Vec3 to, float duration) {
  return this->to<Vec3>(
      &node, node.lifeToken(), [&node] { return node.localScale(); }, [&node](const Vec3& v) { node.setLocalScale(v); },
      to, duration);
}

// The angle is interpolated as a plain number with no wrap at 360: from 350 to 10 it turns back
// through 180.
Tween& Tweens::rotate(Node& node, float degrees, float duration) {
  return this->to<float>(
      &node, node.lifeToken(), [&node] { return node.localRotation(); },
      [&node](const float& v) { node.setLocalRotation(v); }, degrees, duration);
}

Tween& Tweens::moveAnchored(const void* target, std::weak_ptr<const void> alive, std::function<Vec2()> get,
                            std::function<void(const Vec2&)> set, Vec2 to, float duration) {
  return this->to<Vec2>(target, std::move(alive), std::move(get), std::move(set), to, duration);
}

Tween& Tweens::color(const void* target, std::weak_ptr<const void> alive, std::function<Color()> get,
                     std::function<void(const Color&)> set, Color to, float duration) {
  return this->to<Color>(target, std::move(alive), std::move(get), std::move(set), to, duration);
}

Tween& Tweens::opacity(const void* target, std::weak_ptr<const void> alive, std::function<float()> get,
                       std::function<void(const float&)> set, float to, float duration) {
  return this->to<float>(target, std::move(alive), std::move(get), std::move(set), to, duration);
}

// With no life token, the tween runs until it completes or is cancelled, so whatever the setter
// refers to must last that long. The getter only satisfies to(); startFrom() keeps it from being
// read.
Tween& Tweens::value(const void* target, float from, float to, float duration, std::function<void(float)> set) {
  auto& tween = this->to<float>(
      target, {}, [from] { return from; }, [set = std::move(set)](const float& v) { set(v); }, to, duration);
  tween.startFrom(from);
  return tween;
}

void Tweens::finish(Tween& tween) {
  // Set before the callback, so that cancelling the same target from inside it skips this tween.
  tween.mFinished = true;
  if (tween.mOnComplete) {
    // Moved out: the callback may start new tweens or cancel this target.
    auto callback = std::move(tween.mOnComplete);
    callback();
  }
}

void Tweens::cancel(const void* target, bool complete) {
  for (std::size_t i = 0; i < mTweens.size(); ++i) {
    Tween& tween = *mTweens[i];
    if (tween.mFinished || tween.mTarget != target) continue;
    if (complete && !tween.targetGone()) {
      // A tween still in its delay has not read its start value, and apply() interpolates from it
      // even at the end.
      if (!tween.mBegun) {
        tween.mBegun = true;
        tween.begin();
      }
      tween.apply(ease(tween.mEase, 1.0f));
      finish(tween);
    } else {
      tween.mFinished = true;
    }
  }
  if (!mStepping) std::erase_if(mTweens, [](const auto& t) { return t->mFinished; });
}

void Tweens::cancel(TweenId id) {
  for (auto& tween : mTweens) {
    if (tween->mId == id) tween->mFinished = true;
  }
  if (!mStepping) std::erase_if(mTweens, [](const auto& t) { return t->mFinished; });
}

void Tweens::cancelAll() {
  for (auto& tween : mTweens) tween->mFinished = true;
  if (!mStepping) mTweens.clear();
}

bool Tweens::isTweening(const void* target) const {
  for (const auto& tween : mTweens) {
    if (!tween->mFinished && tween->mTarget == target && !tween->targetGone()) return true;
  }
  return false;
}

// Unlike isTweening(), this still counts a tween whose target is gone until the next step marks it
// finished.
std::size_t Tweens::runningCount() const {
  std::size_t count = 0;
  for (const auto& tween : mTweens) count += tween->mFinished ? 0 : 1;
  return count;
}

void Tweens::step(double delta) {
  mStepping = true;
  // Tweens added by completion calls start on the next step.
  const std::size_t count = mTweens.size();
  for (std::size_t i = 0; i < count; ++i) {
    Tween& tween = *mTweens[i];
    if (tween.mFinished) continue;
    // Checked before advance(), because the getter and setter may refer to the freed target.
    if (tween.targetGone()) {
      tween.mFinished = true;
      continue;
    }
    if (tween.advance(delta)) finish(tween);
  }
  mStepping = false;
  std::erase_if(mTweens, [](const auto& t) { return t->mFinished; });
}

}  // namespace engine
