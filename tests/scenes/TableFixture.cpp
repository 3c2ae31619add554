/*
 * Gives a test a running game table and drives it frame by frame, as a player would. SetUp points
 * the game's global state at a store and services owned by the fixture, then starts the
 * application and registers the scenes. openTable has to follow, because it sets the mTable that
 * view, cardNode and handStrings read. The pointer helpers hand events to the application's input
 * and then step a frame so the world can react. TearDown lets the application go first and then
 * clears the global state.
 */
#include "TableFixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "match/GameManager.h"
#include "scenes/Scenes.h"
#include "services/Game.h"
#include "services/GameConsts.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"
#include "services/ServiceHooks.h"
#include "tests/support/FrameWait.h"

namespace scenetest {

void TableFixture::SetUp() {
  store = std::make_unique<engine::KeyValueStore>(engine::KeyValueStore::inFolder(folder.path() / "data"));
  // The fixture keeps ownership and hands over a plain pointer, so TearDown clears it before the
  // store is destroyed.
  game::PlayerPreference::setStore(store.get());
  game::ServiceHooks::reset();
  game::PlayerProfile::reset();
  game::GameConsts::reset();
  game::Game::reset();
  game::PlayerPreference::SetupGamePreferenceOnFirstLaunch();
  game::ServiceHooks::get().guestAvatarNames = [] {
    std::vector<std::string> names;
    for (int i = 1; i <= 15; ++i) names.push_back(std::to_string(i));
    return names;
  };
  engine::Random::shared().seed(5);
  // An empty result means the table loaded. A fatal failure in SetUp makes GoogleTest skip the
  // test body but still run TearDown, which copes with a null app.
  ASSERT_FALSE(texts.loadFile(GINRUMMY_LOCALIZATION_TABLE).has_value());

  engine::app::AppOptions options;
  options.display = engine::app::DisplayMode::Offscreen;
  options.windowSize = windowSize;
  options.cacheFolder = folder.path() / "cache";
  app = std::make_unique<engine::app::Application>(options);
  ASSERT_TRUE(app->ok()) << app->error();
  services.renderer = &app->renderer();
  services.cards = &app->cards();
  services.decks = {engine::render::plainDeckInfo()};
  services.assetDir = GINRUMMY_BUILD_ASSET_DIR;
  services.texts = &texts;
  services.deckSeed = 21;
  scenes::setServices(&services);
  scenes::registerScenes(app->world().scenes());
}

void TableFixture::TearDown() {
  app.reset();  // the persistent managers go with the world
  scenes::setServices(nullptr);
  game::PlayerPreference::setStore(nullptr);
  game::ServiceHooks::reset();
  game::PlayerProfile::reset();
  game::GameConsts::reset();
}

void TableFixture::openTable(bool autoplay, const std::vector<std::string>& order) {
  services.autoplay = autoplay;
  scenes::loadGameTable(app->world());
  engine::Scene* scene = app->world().scenes().findScene(scenes::kGameSceneName);
  ASSERT_NE(scene, nullptr);
  mTable = scene->find("Table")->getComponent<match::GameScene>();
  ASSERT_NE(mTable, nullptr);
  step();  // start: the seats and a shuffled deck
  // Replaces the deck after the frame that shuffles it; set before that frame, the scripted order
  // would be lost.
  if (!order.empty()) mTable->mCardsDeck.setDeck(order);
}

// Counts time in frames of 1/60 s, not by the wall clock, so the default limit of 60 is about 3600
// steps. A condition that already holds returns 0 without a step; a timeout records a non-fatal
// failure and returns.
double TableFixture::runUntil(const std::function<bool()>& done, double limit) {
  double waited = 0;
  while (!done()) {
    if (waited > limit) {
      ADD_FAILURE() << "not reached within " << limit << " s";
      return waited;
    }
    step();
    waited += 1.0 / 60.0;
  }
  return waited;
}

bool TableFixture::until(const std::function<bool()>& done, double limitSeconds) {
  return testsupport::untilFrames(done, limitSeconds, [this] { step(); });
}

void TableFixture::writePicture(const std::string& name) {
  app->advance(0.5);
  const auto out = std::filesystem::path(GINRUMMY_TEST_OUTPUT_DIR);
  std::filesystem::create_directories(out);
  EXPECT_TRUE(app->saveScreenshot(out / name));
}

engine::Vec2 TableFixture::designOf(const engine::Node& node) const {
  const engine::Vec3 at = node.position();
  return {at.x, at.y};
}

void TableFixture::tap(engine::Vec2 at) {
  app->input().pointerMove(at);
  app->input().pointerDown(at);
  app->input().pointerUp(at);
  step();
}

void TableFixture::tapNode(const engine::Node& node) { tap(designOf(node)); }

void TableFixture::drag(engine::Vec2 from, engine::Vec2 to, int steps) {
  app->input().pointerMove(from);
  app->input().pointerDown(from);
  for (int i = 1; i <= steps; ++i) {
    const float t = float(i) / float(steps);
    // Equal parts of a straight line: from x 100 to 220 in 12 steps gives 110, 120 and so on up to
    // 220.
    app->input().pointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    step();
  }
  app->input().pointerUp(to);
  step();
}

scenes::TableView& TableFixture::view() const { return *mTable->node().getComponent<scenes::TableView>(); }

scenes::GameSceneUIController& TableFixture::hud() const {
  return *dynamic_cast<scenes::GameSceneUIController*>(match::GameManager::instance->gameSceneUIController.get());
}

// Null when the seat does not hold the card, for instance after it was discarded.
engine::Node* TableFixture::cardNode(int seat, const std::string& cardStr) const {
  rules::Card* card = mTable->mPlayers[size_t(seat)].getCard(cardStr);
  return card ? mTable->nodeOf(card) : nullptr;
}

std::vector<std::string> TableFixture::handStrings() const { return rules::cardStrings(mTable->mPlayers[0].mCards); }

}  // namespace scenetest
