#pragma once
// The scenes this layer builds, by name: the boot scene, "IntroScene" (the
// way into the game: splash, guest login, main menu), "GameScene" (the
// table) and "GameSceneHUD" (its HUD, loaded on top).
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace scenes {

inline constexpr const char* kBootSceneName = "BootScene";
inline constexpr const char* kIntroSceneName = "IntroScene";
inline constexpr const char* kGameSceneName = "GameScene";
inline constexpr const char* kGameSceneHudName = "GameSceneHUD";

// Registers every builder; they read services().
void registerScenes(engine::SceneManager& scenes);
// An offline table: the game scene alone, the HUD on top.
void loadGameTable(engine::World& world);
// The main menu's scene alone; the way back from a game.
void loadIntroScene(engine::World& world);
// The boot scene alone; the program's start.
void loadBootScene(engine::World& world);

void buildBootScene(engine::Scene& scene);
void buildIntroScene(engine::Scene& scene);
void buildGameScene(engine::Scene& scene);
void buildGameSceneHud(engine::Scene& scene);

}  // namespace scenes
