#pragma once

#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"

// Finding and calling a node's handlers of one kind. Only live components
// (enabled, on an active node, not being destroyed) take part, and each is
// checked again just before its call: an earlier handler may have freed it.

namespace engine::input::handlers {

inline bool isLive(const Component& component) { return component.isActiveAndEnabled() && !component.isDestroying(); }

inline bool isLive(const Node& node) { return node.activeInHierarchy() && !node.isDestroying(); }

template <class Handler>
bool has(const Node& node) {
  for (Component* component : node.getComponents<Component>()) {
    if (isLive(*component) && dynamic_cast<Handler*>(component) != nullptr) return true;
  }
  return false;
}

// The node itself or its nearest ancestor with a live handler of this kind.
template <class Handler>
Node* nearest(Node* from) {
  for (Node* node = from; node != nullptr; node = node->parent()) {
    if (has<Handler>(*node)) return node;
  }
  return nullptr;
}

template <class Handler, class Call>
void deliver(const Ref<Node>& target, Call&& call) {
  Node* node = target.get();
  if (node == nullptr || !isLive(*node)) return;
  std::vector<std::pair<Ref<Component>, Handler*>> found;
  for (Component* component : node->getComponents<Component>()) {
    if (auto* handler = dynamic_cast<Handler*>(component)) found.emplace_back(Ref<Component>(component), handler);
  }
  for (auto& [component, handler] : found) {
    if (component.isGone() || !isLive(*component)) continue;
    call(*handler);
  }
}

}  // namespace engine::input::handlers
