// The store window of the online edition against a real ginrummy-server on
// loopback: opened from its button beside the coins once logged in, it
// shows the balance as it changes, says that nothing is sold, and leads to
// the free coins; the offline edition has no such button. Its picture goes
// to the screenshots folder.
#include <chrono>
#include <thread>

#include "IntroFixture.h"
#include "engine/core/Node.h"
#include "engine/platform/DeviceIdentity.h"
#include "engine/ui/Text.h"
#include "online/ServerAddress.h"
#include "services/BackendManager.h"
#include "services/Game.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"
#include "services/ServiceHooks.h"
#include "tests/server/support/TestServer.h"

namespace introtest {
namespace {

using game::UIScreens;
using game::UIWindows;
using localization::LKeys;

constexpr const char* kStoreButton = "IntroCanvas/MainMenuScreen/StoreShelf/StoreButton";
constexpr const char* kStore = "IntroCanvas/StoreWindow/Box/";

class StoreWindowTest : public IntroFixture {
 protected:
  void SetUp() override {
    IntroFixture::SetUp();
    auto options = servertest::testOptions();
    options.dataDir = folder.path() / "server";
    server = std::make_unique<servertest::TestServer>(options);
    online::ServerChoice::url = "ws://127.0.0.1:" + std::to_string(server->port());
    game::ServiceHooks::get().gameMode = [] { return game::GameMode::Online; };
    platform.reachability.setReachable(true);
    services.deviceIdentity = &device;
  }
  void TearDown() override {
    IntroFixture::TearDown();
    server.reset();
  }

  std::string text(const std::string& path) { return node(path).getComponentInChildren<engine::ui::Text>()->text(); }

  engine::FakeDeviceIdentity device{"5a0e11223344556677889900aabbccdd"};
  std::unique_ptr<servertest::TestServer> server;
};

TEST_F(StoreWindowTest, TheStoreShowsTheCoinsSaysNothingIsSoldAndLeadsToTheFreeCoins) {
  boot();
  advance(2.5);
  ASSERT_TRUE(screenUp(UIScreens::LoginScreen));
  tapNode(node("IntroCanvas/LoginScreen/LanguageButtons/Language_en/Tap"));
  tapNode(node("IntroCanvas/LoginScreen/LoginButtons/LoginAsGuest"));
  advance(1.0);
  ui().SelectAvatar(2);
  ui().guestNameField->setText("Shopper");
  ui().SubmitUserName();
  ASSERT_TRUE(waitFor([&] { return screenUp(UIScreens::MainMenuScreen) && !game::Game::tweeningUI; }));
  advance(1.0);
  ASSERT_TRUE(node(kStoreButton).activeInHierarchy());

  tapNode(node(kStoreButton));
  advance(1.0);
  ASSERT_TRUE(windowUp(UIWindows::StoreWindow));
  EXPECT_EQ(text(std::string(kStore) + "Balance"), std::to_string(game::PlayerProfile::totalCoins()));
  EXPECT_EQ(text(std::string(kStore) + "NoPurchases"), game::Game::GetLocTxt(LKeys::NOPURCHASES));
  EXPECT_EQ(text(std::string(kStore) + "WheelOffer/Text"), game::Game::GetLocTxt(LKeys::SPINTHEWHEEL));
  std::filesystem::create_directories(GINRUMMY_TEST_OUTPUT_DIR);
  EXPECT_TRUE(app->saveScreenshot(std::filesystem::path(GINRUMMY_TEST_OUTPUT_DIR) / "store.png"));

  // Coins that arrive while it is open show at once.
  game::PlayerProfile::AddCoins(250);
  advance(0.1);
  EXPECT_EQ(text(std::string(kStore) + "Balance"), std::to_string(game::PlayerProfile::totalCoins()));

  // No video is ready: the store stays, the player is told so.
  tapNode(node(std::string(kStore) + "VideoOffer/Get"));
  advance(0.5);
  EXPECT_TRUE(windowUp(UIWindows::StoreWindow));
  EXPECT_FALSE(dialogUp());

  // The wheel takes the store's place.
  tapNode(node(std::string(kStore) + "WheelOffer/Get"));
  advance(1.0);
  EXPECT_TRUE(windowUp(UIWindows::DailyRewardWindow));
  EXPECT_FALSE(windowUp(UIWindows::StoreWindow));
}

using OfflineStoreTest = IntroFixture;

// Without a login during this run the store is refused like every online
// window, and the offline edition does not show its button at all.
TEST_F(OfflineStoreTest, TheOfflineEditionHasNoStoreButtonAndAStoreWithoutLoginIsRefused) {
  game::PlayerPreference::setIsLoggedIn(true);
  game::PlayerPreference::setPlayerName("Beatrice Long");
  boot();
  advance(ui().splashScreenDisplayDuration + 1.0);
  ASSERT_TRUE(screenUp(UIScreens::MainMenuScreen));
  EXPECT_FALSE(node(kStoreButton).activeInHierarchy());
  ui().ShowStoreWindow();
  advance(1.0);
  EXPECT_FALSE(windowUp(UIWindows::StoreWindow));
  EXPECT_TRUE(dialogUp());
}

}  // namespace
}  // namespace introtest
