#pragma once
// A node with a rectangle placed by its top left corner on its parent.
#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

inline engine::Node& box(engine::Node& parent, const char* name, engine::Vec2 topLeft, engine::Vec2 size) {
  engine::Node& node = parent.createChild(name);
  auto& rect = node.addComponent<engine::ui::RectTransform>();
  rect.setAnchor({0, 0});
  rect.setPivot({0, 0});
  rect.setSizeDelta(size);
  rect.setAnchoredPosition(topLeft);
  return node;
}

}  // namespace uitest
