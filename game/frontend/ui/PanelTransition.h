#pragma once
// The slide-and-fade of screens and windows: the panel's opacity and its
// anchored position move together, each over its own time, and the end call
// comes when the longer of the two is done.
#include <functional>

#include "engine/core/Easing.h"
#include "engine/core/Math.h"
#include "engine/core/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace game::frontend {

struct PanelMove {
  engine::Vec2 from, to;
  float alphaFrom = 0.0f, alphaTo = 1.0f;
  float moveSeconds = 0.5f, fadeSeconds = 0.5f;
  engine::Ease ease = engine::Ease::OutCirc;
};

void runPanelMove(engine::Tweens& tweens, engine::ui::RectTransform& rect, engine::ui::CanvasGroup& group,
                  const PanelMove& move, std::function<void()> done);

// Stops a panel's running move without its end call.
void stopPanelMove(engine::Tweens& tweens, engine::ui::RectTransform& rect, engine::ui::CanvasGroup& group);

}  // namespace game::frontend
