#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;
class World;

// A loaded scene: an ordered list of root nodes.
class Scene {
 public:
  Scene(World& world, std::string name);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& name() const { return mName; }
  World& world() const { return *mWorld; }

  Node& createNode(std::string name);
  std::size_t rootCount() const { return mRoots.size(); }
  Node* root(std::size_t index) const;
  std::vector<Node*> roots() const;

  // A root by name, or a descendant by path from a root ("Canvas/Panel").
  Node* find(std::string_view path) const;

  bool isUnloading() const { return mUnloading; }

 private:
  friend class Node;
  friend class SceneManager;
  friend class World;

  World* mWorld;
  std::string mName;
  std::vector<std::unique_ptr<Node>> mRoots;
  bool mUnloading = false;
};

}  // namespace engine
