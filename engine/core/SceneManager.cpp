/*
 * Loads scenes by running registered builders and keeps track of which one is active. Unloading
 * happens in two stages: beginUnload() flags the scene and destroys its roots, and
 * collectUnloaded() drops the scene once its root list is empty. Inside a frame the second stage
 * is left for later, so old and new scenes coexist for a while, and lookups by name or path skip
 * the flagged ones. The persistent scene is held apart from mScenes, so neither a single load nor
 * unload() touches it.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace engine {

SceneManager::SceneManager(World& world)
    : mWorld(world), mPersistent(std::make_unique<Scene>(world, std::string(kPersistentSceneName))) {
  // There is an active scene from the start, before anything is loaded.
  mScenes.push_back(std::make_unique<Scene>(world, std::string(kStartSceneName)));
  mActive = mScenes.back().get();
}

SceneManager::~SceneManager() = default;

void SceneManager::registerScene(std::string name, SceneBuilder builder) {
  mBuilders[std::move(name)] = std::move(builder);
}

bool SceneManager::isRegistered(std::string_view name) const { return mBuilders.contains(name); }

void SceneManager::beginUnload(Scene& scene) {
  scene.mUnloading = true;
  for (Node* root : scene.roots()) root->destroy();
}

Scene& SceneManager::load(std::string_view name, LoadMode mode) {
  const auto found = mBuilders.find(name);
  // Checked before anything is unloaded, so an unknown name leaves the current scenes as they
  // were.
  if (found == mBuilders.end()) throw std::invalid_argument("no scene registered as '" + std::string(name) + "'");
  const SceneBuilder builder = found->second;  // a copy: the builder may register scenes

  if (mode == LoadMode::Single) {
    for (const auto& scene : mScenes) {
      if (!scene->mUnloading) beginUnload(*scene);
    }
  }
  // Decided before the flush below, which may free the scene mActive points to. An additive load
  // becomes active only if the current active scene is already unloading.
  const bool replaceActive = mode == LoadMode::Single || mActive->mUnloading;
  // Outside a frame the old scene is gone before the new one wakes up.
  if (!mWorld.isInFrame()) {
    mWorld.flushDestroyed();
    collectUnloaded();
  }

  mScenes.push_back(std::make_unique<Scene>(mWorld, std::string(name)));
  // Refers to the scene itself, so it survives mScenes growing if the builder loads another one.
  Scene& added = *mScenes.back();
  // Set before the builder runs, so code in the builder already sees the new scene as active.
  if (replaceActive) mActive = &added;
  builder(added);
  return added;
}

bool SceneManager::unload(std::string_view name) {
  // With several scenes of the same name, the earliest loaded one goes.
  const auto found = std::find_if(mScenes.begin(), mScenes.end(),
                                  [name](const auto& scene) { return !scene->mUnloading && scene->name() == name; });
  if (found == mScenes.end()) return false;
  Scene& scene = **found;
  beginUnload(scene);
  if (mActive == &scene) {
    // Searched from the back, so the latest remaining scene takes over: with A, B and C loaded and
    // C active, unloading C activates B.
    const auto other = std::find_if(mScenes.rbegin(), mScenes.rend(), [](const auto& s) { return !s->mUnloading; });
    if (other != mScenes.rend()) {
      mActive = other->get();
    } else {
      // Nothing else is left, so an empty start scene keeps mActive valid.
      mScenes.push_back(std::make_unique<Scene>(mWorld, std::string(kStartSceneName)));
      mActive = mScenes.back().get();
    }
  }
  if (!mWorld.isInFrame()) {
    mWorld.flushDestroyed();
    collectUnloaded();
  }
  return true;
}

void SceneManager::collectUnloaded() {
  for (const auto& scene : mScenes) {
    if (scene->mUnloading) {
      for (Node* root : scene->roots()) root->destroy();  // made after the unload began
    }
  }
  // A scene that still has roots stays until a later call, because its nodes are freed by the
  // world's flush and not here.
  std::erase_if(mScenes, [](const auto& scene) { return scene->mUnloading && scene->mRoots.empty(); });
}

std::vector<Scene*> SceneManager::loadedScenes() const {
  std::vector<Scene*> list;
  for (const auto& scene : mScenes) {
    if (!scene->mUnloading) list.push_back(scene.get());
  }
  return list;
}

std::vector<Scene*> SceneManager::allScenes() const {
  // The persistent scene comes first, so findNode() prefers its nodes when a path matches in
  // several scenes.
  std::vector<Scene*> list{mPersistent.get()};
  for (const auto& scene : mScenes) list.push_back(scene.get());
  return list;
}

// Searches mScenes only, so the persistent scene is not found by name.
Scene* SceneManager::findScene(std::string_view name) const {
  for (const auto& scene : mScenes) {
    if (!scene->mUnloading && scene->name() == name) return scene.get();
  }
  return nullptr;
}

Node* SceneManager::findNode(std::string_view path) const {
  for (Scene* scene : allScenes()) {
    if (scene->mUnloading) continue;
    if (Node* found = scene->find(path)) return found;
  }
  return nullptr;
}

}  // namespace engine
