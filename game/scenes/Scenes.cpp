#include "scenes/Scenes.h"

#include "engine/core/Node.h"
#include "match/GameManager.h"
#include "scenes/TableSounds.h"

namespace scenes {

void registerScenes(engine::SceneManager& scenes) {
  scenes.registerScene(kGameSceneName, buildGameScene);
  scenes.registerScene(kGameSceneHudName, buildGameSceneHud);
}

void loadGameTable(engine::World& world) {
  // The long-lived managers come with the first scene and stay.
  if (!match::GameManager::instance) world.createNode("GameManager").addComponent<match::GameManager>();
  if (!TableSounds::instance) world.createNode("SoundManager").addComponent<TableSounds>();
  world.scenes().load(kGameSceneName, engine::LoadMode::Single);
  world.scenes().load(kGameSceneHudName, engine::LoadMode::Additive);
}

}  // namespace scenes
