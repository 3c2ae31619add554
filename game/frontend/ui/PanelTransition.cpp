/*
 * Moves and fades a panel together, as one transition that reports its end once.
 */
#include "frontend/ui/PanelTransition.h"

#include "engine/ui/UiTweens.h"

namespace game::frontend {

void runPanelMove(engine::Tweens& tweens, engine::ui::RectTransform& rect, engine::ui::CanvasGroup& group,
                  const PanelMove& move, std::function<void()> done) {
  // Ends any earlier move first, so that old tweens don't pull against the start values set next.
  stopPanelMove(tweens, rect, group);
  rect.setAnchoredPosition(move.from);
  group.setAlpha(move.alphaFrom);
  engine::Tween& fade = engine::ui::fadeGroup(tweens, group, move.alphaTo, move.fadeSeconds).setEase(move.ease);
  // The longer tween carries the callback: with a fade of 0.2 and a move of 0.3 seconds it is the
  // slide, which also wins a tie.
  engine::Tween& slide = engine::ui::moveAnchored(tweens, rect, move.to, move.moveSeconds).setEase(move.ease);
  (move.fadeSeconds > move.moveSeconds ? fade : slide).onComplete(std::move(done));
}

void stopPanelMove(engine::Tweens& tweens, engine::ui::RectTransform& rect, engine::ui::CanvasGroup& group) {
  tweens.cancel(&rect);
  tweens.cancel(&group);
}

}  // namespace game::frontend
