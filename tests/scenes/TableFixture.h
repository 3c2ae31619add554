#pragma once
// The real table and HUD in an offscreen application on the manual clock,
// with a fresh profile store per test and the player's pointer scripted in
// design coordinates.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "localization/LocalizationTable.h"
#include "match/GameScene.h"
#include "scenes/GameSceneUIController.h"
#include "scenes/SceneServices.h"
#include "scenes/TableView.h"
#include "tests/match/DealOrder.h"
#include "tests/support/TempFolder.h"

namespace scenetest {

class TableFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the table and the HUD; `order` scripts the deck when given.
  void openTable(bool autoplay = false, const std::vector<std::string>& order = {});
  // Frames of the real world without drawing them: hit tests need no pixels.
  void advance(double seconds) { app->world().advance(seconds); }
  void step() { app->world().advanceFrames(1); }
  double runUntil(const std::function<bool()>& done, double limit = 60.0);
  // Frames of game time, each with a moment of real time for a server on
  // loopback to answer; false when `done` never held.
  bool until(const std::function<bool()>& done, double limitSeconds);
  // Draws a few real frames and writes the picture to the build's screenshots
  // folder, for people to look at.
  void writePicture(const std::string& name);

  void tap(engine::Vec2 at);
  void tapNode(const engine::Node& node);
  void drag(engine::Vec2 from, engine::Vec2 to, int steps = 12);
  engine::Vec2 designOf(const engine::Node& node) const;

  match::GameScene& table() const { return *mTable; }
  scenes::TableView& view() const;
  scenes::GameSceneUIController& hud() const;
  engine::Node* cardNode(int seat, const std::string& cardStr) const;
  std::vector<std::string> handStrings() const;

  // The offscreen window's size; a test sets it in its constructor.
  engine::render::PixelSize windowSize{1280, 720};
  testsupport::TempFolder folder;
  std::unique_ptr<engine::KeyValueStore> store;
  localization::LocalizationTable texts;
  scenes::SceneServices services;
  std::unique_ptr<engine::app::Application> app;
  match::GameScene* mTable = nullptr;
};

using gametest::dealOrder;

}  // namespace scenetest
