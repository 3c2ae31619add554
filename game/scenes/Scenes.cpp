/*
 * Ties scene names to their builders and starts scene loads by those names, so registerScenes has
 * to run before any of the load functions.
 */
#include "scenes/Scenes.h"

#include "engine/core/Node.h"
#include "match/GameManager.h"
#include "scenes/PersistentManagers.h"

namespace scenes {

void registerScenes(engine::SceneManager& scenes) {
  scenes.registerScene(kBootSceneName, buildBootScene);
  scenes.registerScene(kIntroSceneName, buildIntroScene);
  scenes.registerScene(kGameSceneName, buildGameScene);
  scenes.registerScene(kGameSceneHudName, buildGameSceneHud);
}

void loadGameTable(engine::World& world) {
  // The long-lived managers come with the first scene and stay.
  ensurePersistentManagers(world);
  world.scenes().load(kGameSceneName, engine::LoadMode::Single);
  // The HUD has to come second: a Single load leaves its scene alone, so it would remove a HUD
  // loaded before it.
  world.scenes().load(kGameSceneHudName, engine::LoadMode::Additive);
}

void loadIntroScene(engine::World& world) { world.scenes().load(kIntroSceneName, engine::LoadMode::Single); }

void loadBootScene(engine::World& world) { world.scenes().load(kBootSceneName, engine::LoadMode::Single); }

}  // namespace scenes
