/*
 * Flattens the world's scenes into one list of roots, back to front. Each scene is sorted on its
 * own, so a high sort order cannot lift a root above a later scene.
 */
#include "engine/render/DrawingOrder.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/render/Canvas.h"

namespace engine::render {

namespace {

int sortOrderOf(const Node& root) {
  const Canvas* canvas = root.getComponent<Canvas>();
  return canvas != nullptr ? canvas->sortOrder() : 0;
}

void appendScene(const Scene& scene, std::vector<Node*>& out) {
  std::vector<Node*> roots = scene.roots();
  // The sort must be stable to keep siblings in place: orders 0, 5, 0 give first, third, second.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Node* a, const Node* b) { return sortOrderOf(*a) < sortOrderOf(*b); });
  out.insert(out.end(), roots.begin(), roots.end());
}

}  // namespace

std::vector<Node*> drawingOrderRoots(const World& world) {
  std::vector<Node*> roots;
  for (const Scene* scene : world.scenes().loadedScenes()) appendScene(*scene, roots);
  appendScene(world.scenes().persistentScene(), roots);
  return roots;
}

}  // namespace engine::render
