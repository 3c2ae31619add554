#pragma once
// The real boot and intro scenes in an offscreen application on the manual
// clock, with a fresh profile store per test, a fake platform (network,
// browser, quitting) and the player's pointer scripted in design space.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/PlatformServices.h"
#include "frontend/intro/IntroSceneEx.h"
#include "frontend/intro/IntroScreenUIController.h"
#include "scenes/SceneServices.h"
#include "tests/support/TempFolder.h"

namespace introtest {

class IntroFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The boot scene, then the intro scene a second later.
  void boot();
  // Straight into the intro scene, as on the way back from a game.
  void openIntro();
  void advance(double seconds) { app->world().advance(seconds); }
  // Frames of the manual clock with real time between them for the network;
  // false when `done` is still false after `timeout`.
  bool waitFor(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(15));
  void tapNode(const engine::Node& node);
  void pressBack();

  game::frontend::IntroScreenUIController& ui() const;
  game::frontend::IntroSceneEx& ex() const;
  engine::Node& node(const std::string& path) const;
  bool screenUp(game::UIScreens screen) const;
  bool windowUp(game::UIWindows window) const;
  std::string activeSceneName() const;
  // The message dialog: whether it is up, its body, and answering it.
  bool dialogUp() const;
  std::string dialogBody() const;
  void answerDialog(bool yes);

  testsupport::TempFolder folder;
  std::unique_ptr<engine::KeyValueStore> store;
  engine::FakePlatform platform;
  scenes::SceneServices services;
  std::unique_ptr<engine::app::Application> app;
};

}  // namespace introtest
