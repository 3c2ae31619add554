#pragma once
// The scenes this layer builds, by name: "GameScene" (the table) and
// "GameSceneHUD" (its HUD, loaded on top).
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace scenes {

inline constexpr const char* kGameSceneName = "GameScene";
inline constexpr const char* kGameSceneHudName = "GameSceneHUD";

// Registers both builders; they read services().
void registerScenes(engine::SceneManager& scenes);
// An offline table: the game scene alone, the HUD on top.
void loadGameTable(engine::World& world);

void buildGameScene(engine::Scene& scene);
void buildGameSceneHud(engine::Scene& scene);

}  // namespace scenes
