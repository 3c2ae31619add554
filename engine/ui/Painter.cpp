/*
 * Two separate depth-first walks over the world's roots in drawing order: one draws, the other
 * hashes what is about to be drawn. While drawing, opacity and clip go down by value, so siblings
 * start from the same inherited state, but the renderer's own clip is shared and has to be put
 * back by hand. The hashing walk passes over the same inactive or dying nodes. Its sum mixes in
 * object addresses, so it can only be compared within one run of the program.
 */
#include "engine/ui/Painter.h"

#include <bit>
#include <optional>

#include "engine/core/Node.h"
#include "engine/render/DrawingOrder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ClipRect.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

namespace {

class TreeDrawer {
 public:
  TreeDrawer(render::Renderer& renderer, render::TextRenderer& text) : mContext{renderer, text, 1.0f} {}

  void drawNode(Node& node, float opacity, std::optional<render::RectF> clip) {
    if (!node.activeInHierarchy() || node.isDestroying()) return;
    // Groups multiply, on one node as well as down the tree: an inherited 0.8 with two alphas of
    // 0.5 gives 0.2. At zero the whole subtree is dropped, as no factor below could bring it back.
    for (const CanvasGroup* group : node.getComponents<CanvasGroup>()) {
      if (group->isActiveAndEnabled()) opacity *= group->alpha();
    }
    if (opacity <= 0.0f) return;
    const std::optional<render::RectF> outer = clip;
    const ClipRect* clipRect = node.getComponent<ClipRect>();
    const RectTransform* rect = node.getComponent<RectTransform>();
    if (clipRect != nullptr && clipRect->isActiveAndEnabled() && rect != nullptr) {
      // These bounds are axis-aligned in design space, so a rotated node clips to its bounding
      // box, not to its turned shape.
      const render::RectF bounds = rect->designBounds();
      clip = clip ? render::intersect(*clip, bounds) : bounds;
      // Returning before setClip leaves the renderer on the outer clip, so this exit has nothing
      // to restore.
      if (clip->isEmpty()) return;
      mContext.renderer.setClip(clip);
    }
    // The context is shared by the whole walk. Children overwrite this value, but only after this
    // node's graphics have been drawn.
    mContext.opacity = opacity;
    for (Graphic* graphic : node.getComponents<Graphic>()) {
      if (graphic->isActiveAndEnabled()) graphic->draw(mContext);
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) drawNode(*node.child(i), opacity, clip);
    // Without this the next sibling would be drawn inside this node's clip.
    if (clip != outer) mContext.renderer.setClip(outer);
  }

 private:
  DrawContext mContext;
};

struct Hasher {
  std::uint64_t value = 1469598103934665603ull;
  void add(std::uint64_t bits) { value ^= bits + 0x9e3779b97f4a7c15ull + (value << 6) + (value >> 2); }
  // Hashes the bit pattern, so any change counts, even between 0.0 and -0.0, which compare equal.
  void add(float number) { add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(number))); }
  void add(const void* pointer) { add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer))); }
};

void hashNode(const Node& node, Hasher& hash) {
  if (!node.activeInHierarchy() || node.isDestroying()) return;
  // The mixing depends on order, so reordering siblings changes the sum even when no node changes
  // itself.
  hash.add(&node);
  const Vec3 position = node.localPosition();
  const Vec3 scale = node.localScale();
  for (float value : {position.x, position.y, position.z, node.localRotation(), scale.x, scale.y}) hash.add(value);
  for (const Component* component : node.getComponents<Component>()) {
    hash.add(component);
    hash.add(static_cast<std::uint64_t>(component->isActiveAndEnabled()));
    if (const auto* graphic = dynamic_cast<const Graphic*>(component)) hash.add(graphic->revision());
    if (const auto* rect = dynamic_cast<const RectTransform*>(component)) hash.add(rect->revision());
    if (const auto* group = dynamic_cast<const CanvasGroup*>(component)) hash.add(group->revision());
  }
  for (std::size_t i = 0; i < node.childCount(); ++i) hashNode(*node.child(i), hash);
  hash.add(std::uint64_t{0xC1D});  // closes the subtree: moving a node to another parent changes the sum
}

}  // namespace

Painter::Painter(render::Renderer& renderer, render::TextRenderer& text) : mRenderer(renderer), mText(text) {}

void Painter::draw(const World& world) {
  TreeDrawer drawer(mRenderer, mText);
  for (Node* root : render::drawingOrderRoots(world)) drawer.drawNode(*root, 1.0f, std::nullopt);
  mText.endFrame();
}

void Painter::paintFrame(const World& world, Color background) {
  mRenderer.beginFrame(background);
  draw(world);
  mRenderer.endFrame();
}

std::uint64_t Painter::fingerprint(const World& world) {
  Hasher hash;
  for (const Node* root : render::drawingOrderRoots(world)) hashNode(*root, hash);
  return hash.value;
}

}  // namespace engine::ui
