#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/render/Geometry.h"

// A node's rectangle, laid out against its parent's. Anchors are fractions
// of the parent's rectangle (0, 0 top left; 1, 1 bottom right); equal anchors
// pin a point, apart ones stretch with the parent. The pivot, a fraction of
// the node's own rectangle, is the node's origin: the point it rotates and
// scales about. The anchored position is the pivot's offset from the anchor
// point, and sizeDelta is the size beyond what the anchors span.
//
// A root's parent rectangle is the design canvas. The node's local position
// holds where the pivot is, so the core's tweens and transforms keep working;
// when a rectangle changes size its children keep their anchored positions.

namespace engine::ui {

class RectTransform final : public Component {
 public:
  Vec2 anchorMin() const { return mAnchorMin; }
  Vec2 anchorMax() const { return mAnchorMax; }
  Vec2 pivot() const { return mPivot; }
  Vec2 sizeDelta() const { return mSizeDelta; }
  Vec2 anchoredPosition() const;

  void setAnchors(Vec2 min, Vec2 max);
  void setAnchor(Vec2 point) { setAnchors(point, point); }
  void setPivot(Vec2 pivot);  // keeps the anchored position: the rectangle moves
  void setSizeDelta(Vec2 sizeDelta);
  // The size the rectangle ends up with, whatever the anchors.
  void setSize(Vec2 size);
  void setAnchoredPosition(Vec2 position);
  // Fills the parent, inset by the margins (left, top, right, bottom).
  void stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);

  Vec2 size() const;
  // In local space: the pivot is at (0, 0).
  render::RectF rect() const;
  // The parent's rectangle in the parent's local space.
  render::RectF parentRect() const;
  // Local space to design space.
  render::Affine toDesign() const;
  // Top left, top right, bottom right, bottom left, in design space.
  std::array<Vec2, 4> designCorners() const;
  render::RectF designBounds() const;
  bool containsDesignPoint(Vec2 point) const;

  // Goes up whenever the rectangle changes.
  std::uint64_t revision() const { return mRevision; }

 private:
  Vec2 anchorReference() const;
  template <class Change>
  void changeKeepingChildren(Change change);

  Vec2 mAnchorMin{0.5f, 0.5f};
  Vec2 mAnchorMax{0.5f, 0.5f};
  Vec2 mPivot{0.5f, 0.5f};
  Vec2 mSizeDelta{100.0f, 100.0f};
  std::uint64_t mRevision = 0;
};

// The node's RectTransform, added when it has none.
RectTransform& rectOf(Node& node);

// A child with a RectTransform of that size, anchored and pivoted at the centre.
Node& createUiNode(Node& parent, std::string name, Vec2 size = {100.0f, 100.0f});

}  // namespace engine::ui
