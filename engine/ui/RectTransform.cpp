/*
 * Computes rectangles on demand from anchors, pivot and sizeDelta, asking up the parent chain each
 * time; no computed rectangle is stored. Only the node's local position is kept, and the anchored
 * position is derived from it, so a change of size or anchors has to rewrite the local positions
 * of the node and the rectangles below. The setters for anchors, pivot and size all go through
 * changeKeepingChildren for that reason.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/NodeTransform.h"

namespace engine::ui {

namespace {

// Lists parents before their children. The search stops at a child without a RectTransform:
// rectangles below it see an empty parent rectangle, so a change above does not alter their
// layout.
void collectDescendants(Node& node, std::vector<RectTransform*>& out) {
  for (Node* child : node.children()) {
    if (auto* rect = child->getComponent<RectTransform>()) {
      out.push_back(rect);
      collectDescendants(*child, out);
    }
  }
}

}  // namespace

render::RectF RectTransform::parentRect() const {
  const Node* parent = node().parent();
  if (parent == nullptr) return {0.0f, 0.0f, render::kDesignSize.x, render::kDesignSize.y};
  if (const auto* rect = parent->getComponent<RectTransform>()) return rect->rect();
  return {};
}

// With a parent 800 wide, anchors at 0.25 and 0.75 and a sizeDelta of 20, the width is 800 * 0.5 +
// 20 = 420.
Vec2 RectTransform::size() const {
  const render::RectF parent = parentRect();
  return {parent.width * (mAnchorMax.x - mAnchorMin.x) + mSizeDelta.x,
          parent.height * (mAnchorMax.y - mAnchorMin.y) + mSizeDelta.y};
}

render::RectF RectTransform::rect() const {
  const Vec2 s = size();
  return {-mPivot.x * s.x, -mPivot.y * s.y, s.x, s.y};
}

// The anchor point in the parent's local space. When the anchors are apart, the pivot picks the
// point between them: anchors 0 and 1 with pivot 0.5 give the parent's middle.
Vec2 RectTransform::anchorReference() const {
  const render::RectF parent = parentRect();
  const float fx = lerp(mAnchorMin.x, mAnchorMax.x, mPivot.x);
  const float fy = lerp(mAnchorMin.y, mAnchorMax.y, mPivot.y);
  return {parent.x + parent.width * fx, parent.y + parent.height * fy};
}

Vec2 RectTransform::anchoredPosition() const {
  const Vec3 local = node().localPosition();
  const Vec2 reference = anchorReference();
  return {local.x - reference.x, local.y - reference.y};
}

void RectTransform::setAnchoredPosition(Vec2 position) {
  const Vec2 reference = anchorReference();
  const float z = node().localPosition().z;
  node().setLocalPosition({reference.x + position.x, reference.y + position.y, z});
  ++mRevision;
}

template <class Change>
void RectTransform::changeKeepingChildren(Change change) {
  // All anchored positions must be read before change() runs, because they are measured from
  // reference points that the change moves. Writing them back also raises the revision of each
  // rectangle listed, even if the new values equal the old.
  std::vector<RectTransform*> descendants;
  collectDescendants(node(), descendants);
  std::vector<Vec2> kept;
  kept.reserve(descendants.size());
  for (const RectTransform* rect : descendants) kept.push_back(rect->anchoredPosition());
  const Vec2 position = anchoredPosition();
  change();
  setAnchoredPosition(position);
  // Parents come before their children, so each is placed in a settled rectangle.
  for (std::size_t i = 0; i < descendants.size(); ++i) descendants[i]->setAnchoredPosition(kept[i]);
}

void RectTransform::setAnchors(Vec2 min, Vec2 max) {
  changeKeepingChildren([&] {
    mAnchorMin = min;
    mAnchorMax = max;
  });
}

void RectTransform::setPivot(Vec2 pivot) {
  changeKeepingChildren([&] { mPivot = pivot; });
}

void RectTransform::setSizeDelta(Vec2 sizeDelta) {
  changeKeepingChildren([&] { mSizeDelta = sizeDelta; });
}

// Solves size() for sizeDelta: to be 300 wide in a parent of 800 with anchors 0 and 1, sizeDelta
// becomes -500. A later change of the parent's size still stretches it.
void RectTransform::setSize(Vec2 size) {
  const render::RectF parent = parentRect();
  setSizeDelta(
      {size.x - parent.width * (mAnchorMax.x - mAnchorMin.x), size.y - parent.height * (mAnchorMax.y - mAnchorMin.y)});
}

void RectTransform::stretch(float left, float top, float right, float bottom) {
  changeKeepingChildren([&] {
    mAnchorMin = {0.0f, 0.0f};
    mAnchorMax = {1.0f, 1.0f};
    mSizeDelta = {-(left + right), -(top + bottom)};
  });
  // The pivot sits between the margins in proportion.
  setAnchoredPosition({lerp(left, -right, mPivot.x), lerp(top, -bottom, mPivot.y)});
}

render::Affine RectTransform::toDesign() const { return render::nodeToDesign(node()); }

std::array<Vec2, 4> RectTransform::designCorners() const {
  const render::Affine map = toDesign();
  const render::RectF r = rect();
  return {map.apply({r.x, r.y}), map.apply({r.right(), r.y}), map.apply({r.right(), r.bottom()}),
          map.apply({r.x, r.bottom()})};
}

render::RectF RectTransform::designBounds() const {
  const auto corners = designCorners();
  // Starting from a real corner rather than zero keeps the origin out of the bounds when the
  // rectangle lies away from it.
  float left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
  for (const Vec2& c : corners) {
    left = std::min(left, c.x);
    right = std::max(right, c.x);
    top = std::min(top, c.y);
    bottom = std::max(bottom, c.y);
  }
  return {left, top, right - left, bottom - top};
}

bool RectTransform::containsDesignPoint(Vec2 point) const {
  Vec2 local;
  // The point is taken back to local space, so a rotated rectangle is tested by its true shape and
  // not by designBounds(). If the inverse fails, the point counts as outside.
  if (!toDesign().applyInverse(point, local)) return false;
  return rect().contains(local);
}

RectTransform& rectOf(Node& node) {
  if (auto* rect = node.getComponent<RectTransform>()) return *rect;
  return node.addComponent<RectTransform>();
}

Node& createUiNode(Node& parent, std::string name, Vec2 size) {
  Node& node = parent.createChild(std::move(name));
  RectTransform& rect = node.addComponent<RectTransform>();
  rect.setSizeDelta(size);
  // Changing the size keeps the anchored position, so the pivot has to be put on the anchor point
  // explicitly.
  rect.setAnchoredPosition({0.0f, 0.0f});
  return node;
}

}  // namespace engine::ui
