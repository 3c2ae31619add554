#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Easing.h"
#include "engine/core/Math.h"

// One running animation of one value. Created through Tweens, configured by
// chaining: tweens.moveLocal(node, to, 0.3f).setDelay(0.1f).setEase(Ease::OutQuad)
// .onComplete([] { ... }). The reference stays valid until the tween completes
// or is cancelled; keep its id to refer to it later.

namespace engine {

struct TweenId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(const TweenId&, const TweenId&) = default;
};

class Tween {
 public:
  Tween(const void* target, std::weak_ptr<const void> alive, float duration);
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  virtual ~Tween() = default;

  Tween& setDelay(float seconds);
  Tween& setEase(Ease curve);
  Tween& onComplete(std::function<void()> callback);

  TweenId id() const { return mId; }
  const void* target() const { return mTarget; }
  bool isFinished() const { return mFinished; }

 protected:
  // Reads the start value, once the delay is over.
  virtual void begin() = 0;
  virtual void apply(float easedProgress) = 0;

 private:
  friend class Tweens;

  // Returns true when the tween has just reached its end.
  bool advance(double delta);
  bool targetGone() const { return mTracksLife && mAlive.expired(); }

  const void* mTarget;
  std::weak_ptr<const void> mAlive;
  bool mTracksLife;
  TweenId mId;
  double mDuration;
  double mDelay = 0.0;
  double mElapsed = 0.0;
  Ease mEase = Ease::Linear;
  std::function<void()> mOnComplete;
  bool mBegun = false;
  bool mFinished = false;
};

// Tweens any value that has lerp(from, to, t).
template <class T>
class ValueTween final : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  ValueTween(const void* target, std::weak_ptr<const void> alive, Getter get, Setter set, T to, float duration)
      : Tween(target, std::move(alive), duration), mGet(std::move(get)), mSet(std::move(set)), mTo(std::move(to)) {}

  // A fixed start instead of the value read when the tween begins.
  void startFrom(T from) {
    mFrom = std::move(from);
    mHasFrom = true;
  }

 protected:
  void begin() override {
    if (!mHasFrom) mFrom = mGet();
  }
  void apply(float easedProgress) override { mSet(lerp(mFrom, mTo, easedProgress)); }

 private:
  Getter mGet;
  Setter mSet;
  T mFrom{};
  T mTo;
  bool mHasFrom = false;
};

}  // namespace engine
