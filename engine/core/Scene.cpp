/*
 * Owns the root nodes in order and resolves slash-separated paths by matching the first part
 * against them and leaving the rest to the node.
 */
#include "engine/core/Scene.h"

#include "engine/core/Node.h"

namespace engine {

Scene::Scene(World& world, std::string name) : mWorld(&world), mName(std::move(name)) {}

Scene::~Scene() = default;

Node& Scene::createNode(std::string name) {
  auto node = std::make_unique<Node>(*mWorld, std::move(name));
  node->mScene = this;
  Node& added = *node;
  mRoots.push_back(std::move(node));
  return added;
}

Node* Scene::root(std::size_t index) const { return index < mRoots.size() ? mRoots[index].get() : nullptr; }

// A separate list, so callers can loop over it while roots are added or removed.
std::vector<Node*> Scene::roots() const {
  std::vector<Node*> list;
  list.reserve(mRoots.size());
  for (const auto& node : mRoots) list.push_back(node.get());
  return list;
}

Node* Scene::find(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& node : mRoots) {
    if (node->name() != first) continue;
    if (slash == std::string_view::npos) return node.get();
    // "Canvas/Panel" asks each root named Canvas for "Panel"; a miss moves on to the next root of
    // that name.
    if (Node* found = node->find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

}  // namespace engine
