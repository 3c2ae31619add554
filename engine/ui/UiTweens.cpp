/*
 * Connects UI properties to the tween system by handing it a getter, a setter, a target and a
 * duration. The lambdas hold the component by reference, so the life token passed along matters:
 * they must not run once the component is gone.
 */
#include "engine/ui/UiTweens.h"

namespace engine::ui {

Tween& moveAnchored(Tweens& tweens, RectTransform& rect, Vec2 to, float duration) {
  return tweens.moveAnchored(
      &rect, rect.lifeToken(), [&rect] { return rect.anchoredPosition(); },
      [&rect](const Vec2& value) { rect.setAnchoredPosition(value); }, to, duration);
}

// Shares its key, the graphic's address, with fadeGraphic, so cancelling by that key concerns
// both.
Tween& tweenColor(Tweens& tweens, Graphic& graphic, Color to, float duration) {
  return tweens.color(
      &graphic, graphic.lifeToken(), [&graphic] { return graphic.color(); },
      [&graphic](const Color& value) { graphic.setColor(value); }, to, duration);
}

Tween& fadeGraphic(Tweens& tweens, Graphic& graphic, float opacity, float duration) {
  return tweens.opacity(
      &graphic, graphic.lifeToken(), [&graphic] { return graphic.opacity(); },
      [&graphic](const float& value) { graphic.setOpacity(value); }, opacity, duration);
}

Tween& fadeGroup(Tweens& tweens, CanvasGroup& group, float alpha, float duration) {
  return tweens.opacity(
      &group, group.lifeToken(), [&group] { return group.alpha(); },
      [&group](const float& value) { group.setAlpha(value); }, alpha, duration);
}

// Animates through setSize rather than the size delta, so the target is the final size even when
// the anchors stretch with the parent.
Tween& resize(Tweens& tweens, RectTransform& rect, Vec2 size, float duration) {
  return tweens.to<Vec2>(
      &rect, rect.lifeToken(), [&rect] { return rect.size(); }, [&rect](const Vec2& value) { rect.setSize(value); },
      size, duration);
}

}  // namespace engine::ui
