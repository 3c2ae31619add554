#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Tween.h"

// Runs the tweens of a world on its game clock. Several tweens may animate one
// target at once (say, a move and a scale). A tween whose node or component is
// freed ends silently.

namespace engine {

class Node;

class Tweens {
 public:
  Tweens() = default;
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  Tween& moveLocal(Node& node, Vec3 to, float duration);
  Tween& move(Node& node, Vec3 worldTo, float duration);
  Tween& scale(Node& node, Vec3 to, float duration);
  // Rotation about the depth axis, in degrees.
  Tween& rotate(Node& node, float degrees, float duration);

  // For properties the core does not know (an anchored position, a colour,
  // an opacity): target is the key for cancel(), alive is the owner's life
  // token (empty when the caller guarantees the target outlives the tween).
  template <class T>
  ValueTween<T>& to(const void* target, std::weak_ptr<const void> alive, typename ValueTween<T>::Getter get,
                    typename ValueTween<T>::Setter set, T end, float duration) {
    auto tween = std::make_unique<ValueTween<T>>(target, std::move(alive), std::move(get), std::move(set),
                                                 std::move(end), duration);
    ValueTween<T>& added = *tween;
    adopt(std::move(tween));
    return added;
  }

  Tween& moveAnchored(const void* target, std::weak_ptr<const void> alive, std::function<Vec2()> get,
                      std::function<void(const Vec2&)> set, Vec2 to, float duration);
  Tween& color(const void* target, std::weak_ptr<const void> alive, std::function<Color()> get,
               std::function<void(const Color&)> set, Color to, float duration);
  Tween& opacity(const void* target, std::weak_ptr<const void> alive, std::function<float()> get,
                 std::function<void(const float&)> set, float to, float duration);
  // A plain number from one value to another.
  Tween& value(const void* target, float from, float to, float duration, std::function<void(float)> set);

  // Ends every tween of the target; with complete, each jumps to its end and
  // calls its completion first.
  void cancel(const void* target, bool complete = false);
  void cancel(TweenId id);
  void cancelAll();
  bool isTweening(const void* target) const;
  std::size_t runningCount() const;

  void step(double delta);

 private:
  void adopt(std::unique_ptr<Tween> tween);
  void finish(Tween& tween);

  std::vector<std::unique_ptr<Tween>> mTweens;
  std::uint64_t mNextId = 1;
  bool mStepping = false;
};

}  // namespace engine
