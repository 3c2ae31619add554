// Logging in through the backend manager against a real ginrummy-server on
// loopback over a real SQLite file: the guest login of a new and of a known
// device, the data a new account gets, the title data, a service that is
// down, and a returning player whose login fails.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/services/LiveBackend.h"

namespace servicestest {
namespace {

using game::BackendManager;
using game::LoginType;
using game::PlayerPreference;
using game::PlayerProfile;

class BackendLoginTest : public LiveBackend {};

TEST_F(BackendLoginTest, AFirstGuestLoginMakesTheAccountWithItsStartingData) {
  PlayerPreference::setPlayerName("Ada");
  PlayerPreference::setAvatarIndex(4);
  std::vector<std::pair<bool, bool>> logins;  // success, new account
  auto token = BackendManager::onLoginEvent.subscribe(
      [&](bool success, LoginType, bool fresh, const std::optional<game::BackendError>&) {
        logins.emplace_back(success, fresh);
      });
  ASSERT_TRUE(loginAndWait());
  BackendManager::onLoginEvent.unsubscribe(token);
  ASSERT_EQ(setupResults, std::vector<bool>{true});
  ASSERT_EQ(logins, (std::vector<std::pair<bool, bool>>{{true, true}}));
  EXPECT_TRUE(backend->loggedInToCurrentSession());
  EXPECT_TRUE(backend->isNewAccount);
  EXPECT_TRUE(PlayerPreference::isLoggedIn());
  EXPECT_EQ(PlayerPreference::loginType(), LoginType::Guest);
  const std::string id = PlayerProfile::backendID;
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(backend->profileURL, "4");
  // The service's starting balance becomes the coins.
  ASSERT_NE(PlayerProfile::currency(), nullptr);
  EXPECT_EQ(PlayerProfile::totalCoins(), storage()->balances(id)["CN"]);

  settle();
  EXPECT_EQ(storedValue(id, "playerXP"), "0");
  EXPECT_EQ(storedValue(id, "adsRemoved"), "false");
  const auto achievements = storedValue(id, "achievements");
  ASSERT_TRUE(achievements.has_value());
  const auto saved = nlohmann::json::parse(*achievements);
  ASSERT_EQ(saved["achievements"].size(), testDefinitions().size());
  EXPECT_EQ(saved["achievements"][0]["completedSteps"], 0);
  const auto account = storage()->accountById(id);
  ASSERT_TRUE(account.has_value());
  EXPECT_EQ(account->displayName, "Ada");
  EXPECT_EQ(account->avatarUrl, "4");
  const auto events = storage()->events("Login", 0, 10);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(events[0].body), (nlohmann::json{{"loginType", "Guest"}}));
  // The device's identifier is kept only as a hash: it is no login secret in the clear.
  EXPECT_EQ(storage()->accountByCustomIdHash(device.deviceId()), std::nullopt);
}

TEST_F(BackendLoginTest, TheSameDeviceFindsItsAccountAgainWithItsData) {
  PlayerPreference::setPlayerName("Ada");
  ASSERT_TRUE(loginAndWait());
  const std::string id = PlayerProfile::backendID;
  PlayerProfile::setPlayerXP(350);
  settle();

  // The next launch of the game on this device.
  backend->setLoggedInToCurrentSession(false);
  PlayerProfile::reset();
  useNetService();
  ASSERT_TRUE(loginAndWait());
  EXPECT_EQ(PlayerProfile::backendID, id);
  EXPECT_FALSE(backend->isNewAccount);
  EXPECT_EQ(PlayerProfile::playerXP(), 350);
  EXPECT_EQ(PlayerProfile::playerName(), "Ada");
  EXPECT_EQ(backend->GetLocalPlayerTitleDataValue("playerXP"), "350");

  // Another device is another account.
  backend->setLoggedInToCurrentSession(false);
  engine::FakeDeviceIdentity other("fedcba9876543210fedcba9876543210");
  backend->setDeviceIdentity(&other);
  ASSERT_TRUE(loginAndWait());
  EXPECT_NE(PlayerProfile::backendID, id);
  EXPECT_TRUE(backend->isNewAccount);
}

TEST_F(BackendLoginTest, TitleDataReachesTheGame) {
  auto db = storage();
  db->setTitleData("relaygameversion", "12");
  db->setTitleData("adnetpriority", "x");
  db->setTitleData("crosspromotiondata", R"({"appurl":"https://example.org/app","showad":true})");
  ASSERT_TRUE(loginAndWait());
  EXPECT_EQ(game::Game::relayRemoteGameVersion, 12);
  EXPECT_EQ(game::Game::adnetPriority, 0);
  EXPECT_EQ(backend->crossPromotionDataJSON, R"({"appurl":"https://example.org/app","showad":true})");
}

TEST_F(BackendLoginTest, MissingTitleDataLeavesTheDefaults) {
  game::Game::relayRemoteGameVersion = game::Game::adnetPriority = -1;
  ASSERT_TRUE(loginAndWait());
  EXPECT_EQ(game::Game::relayRemoteGameVersion, -1);
  EXPECT_EQ(game::Game::adnetPriority, -1);
}

TEST_F(BackendLoginTest, AServiceThatIsDownIsReportedThenALaterLoginWorks) {
  stopServer();
  backend->Login(LoginType::Guest);
  ASSERT_TRUE(runUntil([&] { return !dialogs.empty(); }));
  EXPECT_EQ(dialogs[0].title, game::Game::GetLocTxt(localization::LKeys::NETWORKERROR));
  EXPECT_EQ(dialogs[0].body, game::Game::GetLocTxt(localization::LKeys::CONNECTFAILED));
  EXPECT_FALSE(backend->loggedInToCurrentSession());
  EXPECT_TRUE(setupResults.empty());
  EXPECT_EQ(loginScreens, 0);
  dialogs[0].closed();
  EXPECT_EQ(loginScreens, 1);

  startServer();
  ASSERT_TRUE(loginAndWait());
  EXPECT_EQ(setupResults, std::vector<bool>{true});
  EXPECT_TRUE(backend->loggedInToCurrentSession());
}

TEST_F(BackendLoginTest, AReturningPlayerWhoseLoginFailsPlaysOnWithoutADialog) {
  PlayerPreference::setIsLoggedIn(true);
  stopServer();
  ASSERT_TRUE(loginAndWait());
  EXPECT_EQ(setupResults, std::vector<bool>{false});
  EXPECT_TRUE(dialogs.empty());
  EXPECT_FALSE(backend->loggedInToCurrentSession());
}

TEST_F(BackendLoginTest, WithoutTheNetworkTheFirstLoginQuitsAfterItsDialog) {
  reachability.setReachable(false);
  backend->Login(LoginType::Guest);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].title, game::Game::GetLocTxt(localization::LKeys::NONET));
  EXPECT_EQ(quits, 0);
  dialogs[0].closed();
  EXPECT_EQ(quits, 1);
}

TEST_F(BackendLoginTest, AServerThatStoppedWhileIdleIsAskedForAgain) {
  ASSERT_TRUE(loginAndWait());
  const std::string id = PlayerProfile::backendID;
  settle();
  // The embedded server ends itself when idle; the next request finds it
  // gone, asks where it is (the game starts it again) and is sent once more.
  stopServer();
  startServer();
  backend->UpdateUserData("gamesWon", "3", true);
  ASSERT_TRUE(runUntil([&] { return storedValue(id, "gamesWon") == "3"; }));
}

}  // namespace
}  // namespace servicestest
