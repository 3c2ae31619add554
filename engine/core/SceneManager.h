#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"

// Scenes are built by functions registered by name. Loading alone destroys
// every node that is not persistent; loading on top keeps what is there.

namespace engine {

class World;

enum class LoadMode { Single, Additive };

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
 public:
  static constexpr std::string_view kPersistentSceneName = "Persistent";
  static constexpr std::string_view kStartSceneName = "Untitled";

  explicit SceneManager(World& world);
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;
  ~SceneManager();

  void registerScene(std::string name, SceneBuilder builder);
  bool isRegistered(std::string_view name) const;

  // Throws std::invalid_argument for a name never registered. The new scene
  // becomes the active one when loaded alone.
  Scene& load(std::string_view name, LoadMode mode = LoadMode::Single);
  // Returns false when no such scene is loaded.
  bool unload(std::string_view name);

  Scene& activeScene() const { return *mActive; }
  void setActiveScene(Scene& scene) { mActive = &scene; }
  Scene& persistentScene() const { return *mPersistent; }

  // Loaded scenes in load order, the persistent one excluded.
  std::vector<Scene*> loadedScenes() const;
  Scene* findScene(std::string_view name) const;
  // A node by path from a root of any loaded scene, the persistent one included.
  Node* findNode(std::string_view path) const;

 private:
  friend class World;

  void beginUnload(Scene& scene);
  // Frees unloading scenes whose nodes are gone.
  void collectUnloaded();
  // Every scene, persistent first, for teardown and broadcasts.
  std::vector<Scene*> allScenes() const;

  World& mWorld;
  std::map<std::string, SceneBuilder, std::less<>> mBuilders;
  std::unique_ptr<Scene> mPersistent;
  std::vector<std::unique_ptr<Scene>> mScenes;
  Scene* mActive = nullptr;
};

}  // namespace engine
