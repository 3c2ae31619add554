/*
 * Puts the game's process-wide state into a known condition, builds an offscreen application on it
 * and gives tests their steps and queries. SetUp works from the bottom up: the store, the resets,
 * configuration and texts, the fake platform, then the application and the scenes registered in
 * its world. TearDown destroys the application first and then takes back the pointers SetUp handed
 * out. In between, a test loads a scene with boot or openIntro, and scene time moves as a helper
 * or the test advances the world.
 */
#include "IntroFixture.h"

#include <thread>

#include "online/ServerAddress.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "frontend/config/GameSkins.h"
#include "frontend/intro/AppPlatform.h"
#include "frontend/ui/DialogBox.h"
#include "frontend/ui/SpriteShapes.h"
#include "scenes/Scenes.h"
#include "services/Game.h"
#include "services/GameConsts.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"
#include "services/ServiceHooks.h"

namespace introtest {

using game::frontend::DialogBox;

// The services are statics that outlive a test, so they are reset before the application is built.
// A failed ASSERT here skips the test body, but TearDown still runs, possibly with no application
// made.
void IntroFixture::SetUp() {
  store = std::make_unique<engine::KeyValueStore>(engine::KeyValueStore::inFolder(folder.path() / "data"));
  game::PlayerPreference::setStore(store.get());
  game::ServiceHooks::reset();
  game::PlayerProfile::reset();
  game::GameConsts::reset();
  game::Game::reset();
  game::frontend::IntroScreenUIController::resetRunState();
  game::PlayerPreference::SetupGamePreferenceOnFirstLaunch();
  game::config::GameSkinData::setConfigFolder(std::filesystem::path(GINRUMMY_SOURCE_ASSET_DIR) / "config");
  ASSERT_TRUE(game::Game::InitLocalization());
  platform.reachability.setReachable(false);
  game::Game::setReachability(&platform.reachability);
  // A room service elsewhere, so that online play needs the network a test
  // gives or takes.
  online::ServerChoice::reset();
  online::ServerChoice::url = "ws://192.0.2.1:47800";
  game::frontend::AppPlatform::set(&platform.addressOpener, &platform.quitFlag);

  engine::app::AppOptions options;
  options.display = engine::app::DisplayMode::Offscreen;
  options.cacheFolder = folder.path() / "cache";
  app = std::make_unique<engine::app::Application>(options);
  ASSERT_TRUE(app->ok()) << app->error();
  game::frontend::setSpriteRenderer(&app->renderer());
  services.renderer = &app->renderer();
  services.cards = &app->cards();
  services.decks = {engine::render::plainDeckInfo()};
  services.assetDir = GINRUMMY_BUILD_ASSET_DIR;
  services.texts = &game::Game::localizationTable();
  services.deckSeed = 21;
  scenes::setServices(&services);
  scenes::registerScenes(app->world().scenes());
}

// The globals point into members of this fixture, so they are cleared here, while those members
// still exist.
void IntroFixture::TearDown() {
  app.reset();  // the persistent managers go with the world
  scenes::setServices(nullptr);
  game::frontend::setSpriteRenderer(nullptr);
  game::frontend::AppPlatform::set(nullptr, nullptr);
  game::frontend::AppPlatform::setNotificationClient(nullptr);
  game::Game::setReachability(nullptr);
  game::Game::reset();
  online::ServerChoice::reset();
  game::config::GameSkinData::reset();
  game::PlayerPreference::setStore(nullptr);
  game::ServiceHooks::reset();
  game::PlayerProfile::reset();
  game::GameConsts::reset();
}

// The extra tenth of a second carries the clock past the switch of scenes. A failed ASSERT leaves
// only this helper; the calling test goes on.
void IntroFixture::boot() {
  scenes::loadBootScene(app->world());
  advance(1.1);
  ASSERT_EQ(activeSceneName(), scenes::kIntroSceneName);
}

void IntroFixture::openIntro() {
  scenes::loadIntroScene(app->world());
  app->world().advanceFrames(1);
}

// The timeout is real time, not scene time. The condition is tested before the deadline, so one
// that already holds costs no frame and one met by the last frame still counts.
bool IntroFixture::waitFor(const std::function<bool()>& done, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    app->world().advanceFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The tap goes through the application's input at the node's position, not to the node itself, so
// the test takes the path a player's finger would.
void IntroFixture::tapNode(const engine::Node& target) {
  const engine::Vec3 at = target.position();
  app->input().pointerMove({at.x, at.y});
  app->input().pointerDown({at.x, at.y});
  app->input().pointerUp({at.x, at.y});
  advance(0.3);  // styled buttons click a moment after the finger lifts
}

void IntroFixture::pressBack() {
  app->input().key(engine::input::KeyCode::Escape, true);
  app->input().key(engine::input::KeyCode::Escape, false);
  app->world().advanceFrames(1);
}

// Looked up afresh on each call, because loading the intro again makes a new controller. Don't
// keep the reference across a scene change.
game::frontend::IntroScreenUIController& IntroFixture::ui() const {
  return *node("IntroController").getComponent<game::frontend::IntroScreenUIController>();
}

game::frontend::IntroSceneEx& IntroFixture::ex() const {
  return *node("IntroController").getComponent<game::frontend::IntroSceneEx>();
}

// Throws because ASSERT macros need a function returning void; the test framework reports the
// exception as a failure.
engine::Node& IntroFixture::node(const std::string& path) const {
  engine::Node* found = app->world().scenes().findNode(path);
  if (found == nullptr) throw std::runtime_error("no node " + path);
  return *found;
}

bool IntroFixture::screenUp(game::UIScreens screen) const {
  auto* panel = ui().GetScreen(screen);
  return panel != nullptr && panel->IsActive();
}

bool IntroFixture::windowUp(game::UIWindows window) const {
  auto* panel = ui().GetWindow(window);
  return panel != nullptr && panel->IsActive();
}

std::string IntroFixture::activeSceneName() const { return app->world().scenes().activeScene().name(); }

bool IntroFixture::dialogUp() const { return DialogBox::showingDialog(); }

// Empty also when there is no box, so check dialogUp first where the difference matters.
std::string IntroFixture::dialogBody() const {
  auto* box = DialogBox::messageBox();
  return box && box->body ? box->body->text() : std::string();
}

// Calls the box's handlers directly instead of tapping its buttons, then gives the dialog time to
// close.
void IntroFixture::answerDialog(bool yes) {
  auto* box = DialogBox::messageBox();
  ASSERT_NE(box, nullptr);
  if (yes)
    box->OnYes();
  else
    box->OnNo();
  advance(0.6);
}

}  // namespace introtest
