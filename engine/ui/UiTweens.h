#pragma once

#include "engine/core/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

// Tweens of UI properties, ended silently when their component goes:
//   ui::moveAnchored(tweens(), rect, {0, -40}, 0.3f).setEase(Ease::OutBack);
//   ui::fadeGroup(tweens(), group, 0.0f, 0.2f).onComplete([&] { node().setActive(false); });
// Each is keyed by its component, so tweens.cancel(&rect) stops it.

namespace engine::ui {

Tween& moveAnchored(Tweens& tweens, RectTransform& rect, Vec2 to, float duration);
Tween& tweenColor(Tweens& tweens, Graphic& graphic, Color to, float duration);
Tween& fadeGraphic(Tweens& tweens, Graphic& graphic, float opacity, float duration);
Tween& fadeGroup(Tweens& tweens, CanvasGroup& group, float alpha, float duration);
Tween& resize(Tweens& tweens, RectTransform& rect, Vec2 size, float duration);

}  // namespace engine::ui
