/*
 * Builds the title screen and leaves it for the intro scene after a delay. buildBootScene makes
 * sure the persistent managers exist, lays the canvas from back to front, and last adds the
 * component whose awake starts the timer.
 */
#include "scenes/BootScene.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "frontend/config/GameSkins.h"
#include "scenes/Felt.h"
#include "scenes/PersistentManagers.h"
#include "scenes/SceneServices.h"
#include "scenes/Scenes.h"
#include "scenes/UiKit.h"

namespace scenes {

void UIBootScene::awake() {
  engine::World& w = world();
  invoke("LoadIntroScene", loadDelay, [&w] { w.scenes().load(kIntroSceneName, engine::LoadMode::Single); });
}

// Without a Text on the same node nothing happens, so this belongs on the label's own node.
void VersionUpdater::onEnable() {
  if (auto* label = node().getComponent<engine::ui::Text>()) label->setText("V " + applicationVersion);
}

void buildBootScene(engine::Scene& scene) {
  ensurePersistentManagers(scene.world());
  engine::Node& canvas = kit::canvasRoot(scene, "BootCanvas", 0);
  engine::Node& felt = kit::place(canvas, "Felt", {0, 0, 1280, 720});
  auto& cloth = felt.addComponent<engine::ui::Image>();
  // Without the services there is no felt texture to ask for, and a plain green stands in.
  if (SceneServices* s = services())
    cloth.setTexture(feltTexture(*s, 0));
  else
    cloth.setColor({0.08f, 0.36f, 0.22f, 1.0f});
  kit::panel(kit::place(canvas, "Shade", {0, 0, 1280, 720}), {0, 0, 0, 0.35f});
  // The shadow sits 3 units right of the title and 5 below it (243 against 240, 305 against 300),
  // and is created first so that the gold text covers it.
  kit::labelAt(canvas, "TitleShadow", {243, 305, 800, 110}, "Gin Rummy", 92.0f, {0, 0, 0, 0.45f},
               engine::render::HorizontalAlign::Center, true);
  kit::labelAt(canvas, "Title", {240, 300, 800, 110}, "Gin Rummy", 92.0f, kit::palette::gold,
               engine::render::HorizontalAlign::Center, true);
  auto& version = kit::labelAt(canvas, "Version", {1080, 680, 180, 30}, "", 16.0f, kit::palette::muted,
                               engine::render::HorizontalAlign::Right);
  version.node().addComponent<VersionUpdater>().applicationVersion =
      game::config::GameSkinData::gameSkin().currentGameData().bundleVersion;
  scene.createNode("Boot").addComponent<UIBootScene>();
}

}  // namespace scenes
