#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

// A named node of the scene tree: ordered children, an active flag, a local
// transform and components. Positions are 3D so z can order drawing; the
// transform itself is 2D: world = parent · translate · rotate(z) · scale, with
// z added along the way.

namespace engine {

class Scene;
class World;

class Node final : public Object {
 public:
  // Nodes are made by Scene::createNode, Node::createChild or World::createNode.
  Node(World& world, std::string name);
  ~Node() override;

  World& world() const { return *mWorld; }
  Scene& scene() const;

  const std::string& name() const { return mName; }
  void setName(std::string name) { mName = std::move(name); }

  // --- hierarchy
  Node* parent() const { return mParent; }
  Node& createChild(std::string name);
  std::size_t childCount() const { return mChildren.size(); }
  Node* child(std::size_t index) const;
  std::vector<Node*> children() const;

  std::size_t siblingIndex() const;
  void setSiblingIndex(std::size_t index);
  void setAsFirstSibling() { setSiblingIndex(0); }
  void setAsLastSibling();

  // nullptr makes it a root of its scene. With keepWorldPosition the node stays
  // where it is on screen (position, rotation and scale); without, its local
  // values stay. Refuses a parent inside its own subtree.
  void setParent(Node* parent, bool keepWorldPosition = true);
  bool isDescendantOf(const Node& ancestor) const;

  // A direct child by name; a descendant by path ("Panel/Buttons/Ok").
  Node* findChild(std::string_view name) const;
  Node* find(std::string_view path) const;

  // --- activity
  bool activeSelf() const { return mActiveSelf; }
  bool activeInHierarchy() const { return mActiveInHierarchy; }
  void setActive(bool active);

  // --- drawing
  // Ambient: what changes below the node (its own components and its
  // descendants) is background motion, such as a breathing glow, that may be
  // drawn a few times a second rather than every frame. Showing, hiding or
  // moving the node itself is drawn at once.
  bool isAmbient() const { return mAmbient; }
  void setAmbient(bool ambient) { mAmbient = ambient; }

  // --- transform
  Vec3 localPosition() const { return mPosition; }
  void setLocalPosition(Vec3 position) { mPosition = position; }
  float localRotation() const { return mRotation; }
  void setLocalRotation(float degrees) { mRotation = degrees; }
  Vec3 localScale() const { return mScale; }
  void setLocalScale(Vec3 scale) { mScale = scale; }

  Vec3 position() const;
  void setPosition(Vec3 worldPosition);
  float rotation() const;
  void setRotation(float worldDegrees);
  Vec3 lossyScale() const;

  Vec3 transformPoint(Vec3 localPoint) const;
  Vec3 inverseTransformPoint(Vec3 worldPoint) const;

  // --- components
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    attach(std::move(component));
    return added;
  }

  template <class T>
  T* getComponent() const {
    for (const auto& component : mComponents) {
      if (component->mTornDown) continue;
      if (auto* match = dynamic_cast<T*>(component.get())) return match;
    }
    return nullptr;
  }

  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> found;
    for (const auto& component : mComponents) {
      if (auto* match = dynamic_cast<T*>(component.get()); match && !component->mTornDown) {
        found.push_back(match);
      }
    }
    return found;
  }

  // This node first, then its descendants in order.
  template <class T>
  T* getComponentInChildren() const {
    if (T* own = getComponent<T>()) return own;
    for (const auto& child : mChildren) {
      if (T* found = child->getComponentInChildren<T>()) return found;
    }
    return nullptr;
  }

  // This node first, then its ancestors.
  template <class T>
  T* getComponentInParent() const {
    for (const Node* node = this; node != nullptr; node = node->mParent) {
      if (T* found = node->getComponent<T>()) return found;
    }
    return nullptr;
  }

  std::size_t componentCount() const { return mComponents.size(); }

  // --- life
  // The node, its children and components go at the end of the frame.
  void destroy();
  bool isDestroying() const { return mDestroying; }

  // Moves the node's root to the persistent scene, which scene loads keep.
  void setPersistent();
  bool isPersistent() const;

 private:
  friend class Scene;
  friend class World;

  struct Affine;
  Affine worldMatrix() const;
  float worldZ() const;

  std::vector<std::unique_ptr<Node>>& siblings() const;
  std::unique_ptr<Node> detach();
  void attach(std::unique_ptr<Component> component);
  void refreshActiveInHierarchy();
  void markDestroying();
  Node& root();

  World* mWorld;
  Scene* mScene = nullptr;  // set on roots only
  Node* mParent = nullptr;
  std::string mName;
  std::vector<std::unique_ptr<Node>> mChildren;
  std::vector<std::unique_ptr<Component>> mComponents;
  Vec3 mPosition{};
  Vec3 mScale{1.0f, 1.0f, 1.0f};
  float mRotation = 0.0f;
  bool mActiveSelf = true;
  bool mActiveInHierarchy = true;
  bool mDestroying = false;
  bool mAmbient = false;
};

template <class T>
T* Component::getComponent() const {
  return mNode->getComponent<T>();
}

}  // namespace engine
