/*
 * Counts colour changes for the redraw and decides whether a point in design space hits a graphic.
 * hitTest checks the graphic's own flags and rectangle first; only then does rayReaches climb from
 * the node to the root. groupsAllowInteraction makes the same climb for a separate flag, so
 * hitting a graphic and being allowed to react to it stay independent.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ClipRect.h"

namespace engine::ui {

void Graphic::setColor(Color color) {
  if (color == mColor) return;
  mColor = color;
  changed();
}

void Graphic::setOpacity(float opacity) {
  Color color = mColor;
  color.a = std::clamp(opacity, 0.0f, 1.0f);
  setColor(color);
}

void Graphic::setRaycastTarget(bool target) { mRaycastTarget = target; }

bool rayReaches(const Node& node, Vec2 designPoint) {
  for (const Node* at = &node; at != nullptr; at = at->parent()) {
    // Starts at the node itself, so its own groups count too; disabled ones are passed over.
    for (const CanvasGroup* group : at->getComponents<CanvasGroup>()) {
      if (group->isActiveAndEnabled() && !group->blocksRaycasts()) return false;
    }
    const ClipRect* clip = at->getComponent<ClipRect>();
    if (clip == nullptr || !clip->isActiveAndEnabled()) continue;
    const RectTransform* rect = at->getComponent<RectTransform>();
    if (rect != nullptr && !rect->designBounds().contains(designPoint)) return false;
  }
  return true;
}

bool groupsAllowInteraction(const Node& node) {
  for (const Node* at = &node; at != nullptr; at = at->parent()) {
    for (const CanvasGroup* group : at->getComponents<CanvasGroup>()) {
      if (group->isActiveAndEnabled() && !group->interactable()) return false;
    }
  }
  return true;
}

bool Graphic::hitTest(Vec2 designPoint) const {
  if (!mRaycastTarget || !isActiveAndEnabled()) return false;
  const RectTransform* rect = rectTransform();
  if (rect == nullptr || !rect->containsDesignPoint(designPoint)) return false;
  return rayReaches(node(), designPoint);
}

}  // namespace engine::ui
