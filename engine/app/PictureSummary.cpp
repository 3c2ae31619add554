/*
 * Folds the drawn node tree into two running hashes and a bounding rectangle, walking it depth
 * first from the drawing-order roots. addNode() hashes a node's own transform and addInsides() its
 * components and children, each calling the other down the tree. At an ambient node the target
 * switches from the steady hash to the ambient one, and everything below stays there. Graphics,
 * rectangles and groups enter through their revision counters, so a change there must raise the
 * counter to be noticed.
 */
#include "engine/app/PictureSummary.h"

#include <algorithm>
#include <bit>

#include "engine/core/Node.h"
#include "engine/render/DrawingOrder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::app {

namespace {

struct Hasher {
  std::uint64_t value = 1469598103934665603ull;
  // Mixing in the shifted old value makes the result depend on order, so swapping two siblings
  // changes the sum.
  void add(std::uint64_t bits) { value ^= bits + 0x9e3779b97f4a7c15ull + (value << 6) + (value >> 2); }
  void add(float number) { add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(number))); }
  // Addresses identify objects only within one run, so sums from different runs cannot be
  // compared.
  void add(const void* pointer) { add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer))); }
};

struct Sums {
  Hasher steady;
  Hasher ambient;
  std::optional<render::RectF> ambientBounds;
};

void addNode(const Node& node, Hasher& hash, Sums& sums, bool inAmbient);

// The node's components and children go to `hash`; below an ambient node,
// their rectangles to the ambient bounds too.
void addInsides(const Node& node, Hasher& hash, Sums& sums, bool inAmbient) {
  for (const Component* component : node.getComponents<Component>()) {
    hash.add(component);
    hash.add(static_cast<std::uint64_t>(component->isActiveAndEnabled()));
    if (const auto* graphic = dynamic_cast<const ui::Graphic*>(component)) hash.add(graphic->revision());
    if (const auto* rect = dynamic_cast<const ui::RectTransform*>(component)) {
      hash.add(rect->revision());
      if (inAmbient) sums.ambientBounds = unite(sums.ambientBounds, rect->designBounds());
    }
    if (const auto* group = dynamic_cast<const ui::CanvasGroup*>(component)) hash.add(group->revision());
  }
  for (std::size_t i = 0; i < node.childCount(); ++i) addNode(*node.child(i), hash, sums, inAmbient);
}

// `hash` takes the node itself; its insides go to the ambient sum from an
// ambient node down.
void addNode(const Node& node, Hasher& hash, Sums& sums, bool inAmbient) {
  // A hidden node adds nothing, its whole subtree included, so hiding or showing one changes the
  // sum.
  if (!node.activeInHierarchy() || node.isDestroying()) return;
  hash.add(&node);
  const Vec3 position = node.localPosition();
  const Vec3 scale = node.localScale();
  for (float value : {position.x, position.y, position.z, node.localRotation(), scale.x, scale.y}) hash.add(value);
  const bool ambient = inAmbient || node.isAmbient();
  addInsides(node, ambient ? sums.ambient : hash, sums, ambient);
  hash.add(std::uint64_t{0xC1D});  // closes the subtree: moving a node to another parent changes the sum
}

}  // namespace

std::optional<render::RectF> unite(const std::optional<render::RectF>& a, const std::optional<render::RectF>& b) {
  if (!a) return b;
  if (!b) return a;
  const float left = std::min(a->x, b->x);
  const float top = std::min(a->y, b->y);
  // For {0, 0, 10, 10} and {5, 5, 20, 10} the far edges are 25 and 15, giving {0, 0, 25, 15}.
  return render::RectF{left, top, std::max(a->right(), b->right()) - left, std::max(a->bottom(), b->bottom()) - top};
}

PictureSummary summarizePicture(const World& world) {
  Sums sums;
  for (const Node* root : render::drawingOrderRoots(world)) addNode(*root, sums.steady, sums, false);
  return {sums.steady.value, sums.ambient.value, sums.ambientBounds};
}

}  // namespace engine::app
