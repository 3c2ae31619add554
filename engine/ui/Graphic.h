#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/input/Hittable.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/RectTransform.h"

// Something drawn over its node's RectTransform: an image, a text. The
// painter draws graphics in tree order; the input system hit-tests them over
// the same rectangle (rotation and scale included), inside every clipping
// rectangle above, unless an opacity group above stops the ray.

namespace engine::ui {

struct DrawContext {
  render::Renderer& renderer;
  render::TextRenderer& text;
  float opacity = 1.0f;  // of the opacity groups above

  float pixelScale() const { return renderer.letterbox().scale; }
};

class Graphic : public Component, public input::Hittable {
 public:
  Color color() const { return mColor; }
  void setColor(Color color);
  float opacity() const { return mColor.a; }
  void setOpacity(float opacity);

  bool raycastTarget() const { return mRaycastTarget; }
  void setRaycastTarget(bool target);

  bool hitTest(Vec2 designPoint) const override;
  bool blocksRaycast() const override { return mRaycastTarget; }

  virtual void draw(DrawContext& context) = 0;

  // Goes up whenever what the graphic shows changes; the application redraws then.
  std::uint64_t revision() const { return mRevision; }

 protected:
  void changed() { ++mRevision; }
  const RectTransform* rectTransform() const { return node().getComponent<RectTransform>(); }

 private:
  Color mColor{1.0f, 1.0f, 1.0f, 1.0f};
  bool mRaycastTarget = true;
  std::uint64_t mRevision = 0;
};

// True when the point is inside every ClipRect above the node and no
// CanvasGroup above turns rays off.
bool rayReaches(const Node& node, Vec2 designPoint);

}  // namespace engine::ui
