#pragma once
// A headless world on the manual clock with input, a silent sound device, a
// preference store in a fresh folder, the shipped configuration and texts,
// and a canvas to build on. Static game state is reset around each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "audio/SoundManager.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/DrawingOrder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiServices.h"
#include "frontend/config/GameSkins.h"
#include "services/Game.h"
#include "services/PlayerPreference.h"
#include "services/ServiceHooks.h"
#include "tests/support/TempFolder.h"

namespace frontendtest {

class UiFixture : public testing::Test {
 protected:
  UiFixture() {
    mStore = std::make_unique<engine::KeyValueStore>(engine::KeyValueStore::inFolder(mFolder));
    game::PlayerPreference::setStore(mStore.get());
    game::PlayerPreference::SetupGamePreferenceOnFirstLaunch();
    game::ServiceHooks::reset();
    game::Game::reset();
    game::config::GameSkinData::setConfigFolder(std::filesystem::path(GINRUMMY_SOURCE_ASSET_DIR) / "config");
    game::Game::InitLocalization();
    engine::ui::setInputSystem(&input);
    canvas.addComponent<engine::ui::RectTransform>().stretch();
    world.advanceFrames(1);
  }

  ~UiFixture() override {
    engine::ui::setInputSystem(nullptr);
    game::Game::reset();
    game::ServiceHooks::reset();
    game::config::GameSkinData::reset();
    game::PlayerPreference::setStore(nullptr);
  }

  // The sound manager on a silent device that keeps every state.
  game::audio::SoundManager& addSoundManager() {
    game::audio::SoundManager::Settings settings;
    settings.device = &audioDevice;
    return world.createNode("Sound").addComponent<game::audio::SoundManager>(settings);
  }

  void pressBack() {
    input.key(engine::input::KeyCode::Escape, true);
    input.key(engine::input::KeyCode::Escape, false);
  }

  testsupport::TempFolder mTemp{"ginrummy-frontend"};
  const std::filesystem::path mFolder = mTemp.path();
  std::unique_ptr<engine::KeyValueStore> mStore;
  engine::World world{engine::ClockMode::Manual};
  engine::audio::NullAudioDevice audioDevice{&world.clock()};
  engine::input::InputSystem input{[this] { return engine::render::drawingOrderRoots(world); }};
  engine::Node& canvas = world.createNode("Canvas");
};

}  // namespace frontendtest
