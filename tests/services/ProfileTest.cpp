/*
 * Checks how the player's name, coins, experience, preferences and stakes are read and written,
 * both on the device and online. An online build that is reachable and has logged in this run uses
 * the online values, and with one of these conditions missing the local key-value store is used.
 * The classes under test keep static state, so the fixture gives them its own store and
 * reachability and resets them around each test. The backend is played by functions placed in
 * `ServiceHooks`, which record what they are asked and answer inside the call. Tests of
 * persistence open a second store on the same folder to see what was really written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Reachability.h"
#include "services/Currency.h"
#include "services/Game.h"
#include "services/GameConsts.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"
#include "services/ServiceHooks.h"
#include "tests/support/TempFolder.h"

using namespace game;

namespace {

// A fresh store in a temporary folder, with the static state reset around it.
class ProfileTest : public testing::Test {
 protected:
  void SetUp() override {
    mStore = std::make_unique<engine::KeyValueStore>(engine::KeyValueStore::inFolder(mFolder));
    PlayerPreference::setStore(mStore.get());
    ServiceHooks::reset();
    // Installed after the reset, which would otherwise wipe it.
    ServiceHooks::get().playCoinJingle = [this] { ++mJingles; };
    PlayerProfile::reset();
    GameConsts::reset();
    Game::reset();
    Game::setReachability(&mReachability);
  }
  void TearDown() override {
    // The static pointers are cleared here because the store and the reachability they refer to
    // are destroyed with the fixture.
    PlayerPreference::setStore(nullptr);
    Game::setReachability(nullptr);
    ServiceHooks::reset();
    PlayerProfile::reset();
  }

  // An online build that reaches the internet and has logged in.
  void goOnline() {
    // All three settings are needed for the online values: build, login and network. Tests that
    // want one of them missing set the others themselves.
    ServiceHooks::get().gameMode = [] { return GameMode::Online; };
    ServiceHooks::get().backendLoggedInThisRun = [] { return true; };
    mReachability.setReachable(true);
  }

  // Declared before the path and the store, since the path is taken from it. Members are destroyed
  // in reverse order, so the store goes before its folder.
  testsupport::TempFolder mTemp{"ginrummy-profile"};
  const std::filesystem::path mFolder = mTemp.path();
  std::unique_ptr<engine::KeyValueStore> mStore;
  // Starts unreachable, so a test is offline unless it says otherwise.
  engine::FakeReachability mReachability{false};
  int mJingles = 0;
};

}  // namespace

// The first setup clears the whole store before writing the defaults, which is why the stale key
// disappears. Running it again must change nothing.
TEST_F(ProfileTest, FirstLaunchSetsUpOnceAndIsWrittenToDisk) {
  mStore->setString("stale", "left from an old install");
  PlayerPreference::SetupGamePreferenceOnFirstLaunch();
  EXPECT_EQ(PlayerPreference::coins(), 1000);
  EXPECT_TRUE(PlayerPreference::isSFXEnabled());
  EXPECT_TRUE(PlayerPreference::isMusicEnabled());
  EXPECT_EQ(PlayerPreference::avatarIndex(), 0);
  EXPECT_FALSE(mStore->hasKey("stale"));

  // Both values differ from the defaults, 40 against 1000 coins and music off against on, so a
  // setup that ran twice would show.
  PlayerPreference::setCoins(40);
  PlayerPreference::setIsMusicEnabled(false);
  PlayerPreference::save();
  engine::KeyValueStore reopened = engine::KeyValueStore::inFolder(mFolder);
  PlayerPreference::setStore(&reopened);
  PlayerPreference::SetupGamePreferenceOnFirstLaunch();  // the second launch
  EXPECT_EQ(PlayerPreference::coins(), 40);
  EXPECT_FALSE(PlayerPreference::isMusicEnabled());
}

TEST_F(ProfileTest, PreferenceDefaultsAndEncodings) {
  EXPECT_EQ(PlayerPreference::playerName(), "Player");
  EXPECT_EQ(PlayerPreference::defaultSelectedLangCode(), "en");
  EXPECT_EQ(PlayerPreference::loginType(), LoginType::None);
  EXPECT_EQ(PlayerPreference::onlineBetAmount(), 100);
  EXPECT_EQ(PlayerPreference::PWFbetAmount(), 100);
  EXPECT_FALSE(PlayerPreference::isLoggedIn());

  // The login type is stored by name and a switch as the number 1, so renaming an enumerator's
  // text or changing the number would make existing stores unreadable.
  PlayerPreference::setLoginType(LoginType::Guest);
  EXPECT_EQ(mStore->getString("loginType"), "Guest");
  PlayerPreference::setDidRate(true);
  EXPECT_EQ(mStore->getInt("didRate"), 1);
  mStore->setInt("didRate", 2);  // only 1 reads as true
  EXPECT_FALSE(PlayerPreference::didRate());
}

// Each change reports the balance before and after: 500 + 50 gives 550, then 550 - 600 gives -50.
// The jingle plays for a loss as well as for a gain.
TEST_F(ProfileTest, OfflineCoinsChangeTheLocalStoreWithEventAndSound) {
  PlayerPreference::setCoins(500);
  std::vector<std::pair<int, int>> seen;
  auto token = PlayerPreference::OnPlayerOfflineCoinsUpdatedEvent.subscribe(
      [&](int from, int to) { seen.emplace_back(from, to); });
  PlayerProfile::AddCoins(50);
  PlayerProfile::SubtractCoins(600);  // the local balance is not clamped
  PlayerPreference::OnPlayerOfflineCoinsUpdatedEvent.unsubscribe(token);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{500, 550}, {550, -50}}));
  EXPECT_EQ(PlayerProfile::totalCoins(), -50);
  EXPECT_EQ(mJingles, 2);
}

// From 200 coins a loss of 300 stops at 0 locally, yet the backend is asked for the full 300. The
// failed answer does not bring the 200 back.
TEST_F(ProfileTest, OnlineCurrencyClampsMirrorsAndStillAsksForTheFullAmount) {
  goOnline();
  std::vector<int> asked;
  ServiceHooks::get().subtractVirtualCurrency = [&](int amount, ServiceHooks::CurrencyResult done) {
    asked.push_back(amount);
    done(false, 0, "offline");  // a failure changes nothing locally
  };
  std::vector<std::pair<int, int>> online, offline;
  auto a = Currency::OnPlayerCoinsUpdatedEvent.subscribe([&](int f, int t) { online.emplace_back(f, t); });
  auto b =
      PlayerPreference::OnPlayerOfflineCoinsUpdatedEvent.subscribe([&](int f, int t) { offline.emplace_back(f, t); });

  PlayerProfile::AddCoins(10);  // no currency yet: nothing
  EXPECT_EQ(PlayerProfile::totalCoins(), 0);
  PlayerProfile::InitCurrency(200);
  PlayerProfile::SubtractCoins(300);
  // Both events are static and the callbacks refer to local vectors, so they are removed before
  // the test ends.
  Currency::OnPlayerCoinsUpdatedEvent.unsubscribe(a);
  PlayerPreference::OnPlayerOfflineCoinsUpdatedEvent.unsubscribe(b);

  EXPECT_EQ(online, (std::vector<std::pair<int, int>>{{0, 200}, {200, 0}}));
  EXPECT_TRUE(offline.empty()) << "after an online login the currency raises its own event";
  EXPECT_EQ(asked, std::vector<int>{300});
  EXPECT_EQ(PlayerProfile::totalCoins(), 0);
  // The local store followed the online balance down to 0, although its own event stayed silent.
  EXPECT_EQ(PlayerPreference::coins(), 0);
}

TEST_F(ProfileTest, BeforeALoginTheOnlineEditionKeepsEverythingLocal) {
  // A returning player whose login failed plays on: coins won then must not vanish.
  ServiceHooks::get().gameMode = [] { return GameMode::Online; };
  // Online build and network are both given, so the absent login is the one thing that keeps the
  // values local here.
  mReachability.setReachable(true);
  PlayerPreference::setCoins(500);
  PlayerProfile::AddCoins(200);
  PlayerProfile::setPlayerName("Local Name");
  EXPECT_FALSE(PlayerProfile::usesOnlineSource());
  EXPECT_EQ(PlayerProfile::totalCoins(), 700);
  EXPECT_EQ(PlayerPreference::playerName(), "Local Name");
}

TEST_F(ProfileTest, ValuesSwitchSourceWithReachability) {
  ServiceHooks::get().gameMode = [] { return GameMode::Online; };
  ServiceHooks::get().backendLoggedInThisRun = [] { return true; };
  std::vector<std::string> backendWrites;
  ServiceHooks::get().updateUserData = [&](const std::string& key, const std::string& value, bool isPrivate) {
    backendWrites.push_back(key + "=" + value + (isPrivate ? " private" : ""));
  };
  PlayerProfile::setPlayerName("Local Name");  // not reachable: the local store
  mReachability.setReachable(true);
  // The online name begins at its default; the name set a moment ago while offline is not carried
  // over.
  EXPECT_EQ(PlayerProfile::playerName(), "Player");
  PlayerProfile::setPlayerName("Online Name");
  EXPECT_EQ(PlayerProfile::playerName(), "Online Name");
  // The name is not mirrored, unlike experience and games. It is also absent from `backendWrites`
  // below, so it does not travel through `updateUserData`.
  EXPECT_EQ(PlayerPreference::playerName(), "Local Name");

  PlayerProfile::setGamesWon(3);
  // Raised to 0 before it is stored or sent, so the backend never sees the negative number.
  PlayerProfile::setPlayerXP(-20);
  EXPECT_EQ(PlayerProfile::playerXP(), 0);
  EXPECT_EQ(backendWrites, (std::vector<std::string>{"gamesWon=3 private", "playerXP=0 private"}));
  mReachability.setReachable(false);
  EXPECT_EQ(PlayerProfile::gamesWon(), 3) << "xp, games and coins are mirrored locally";
}

TEST_F(ProfileTest, ExperienceAndLevels) {
  std::vector<std::pair<std::string, int>> achievements;
  ServiceHooks::get().incrementAchievement = [&](const std::string& id, int n) { achievements.emplace_back(id, n); };
  PlayerProfile::setPlayerXP(30);
  // With false the 100 points are taken away: 30 - 100 stops at 0, and a loss does not count
  // towards an achievement.
  PlayerProfile::UpdatePlayerXP(100, false);
  EXPECT_EQ(PlayerProfile::playerXP(), 0);
  EXPECT_TRUE(achievements.empty());

  // A level spans 50 + 25 * level points: level 0 runs from 0 to 50, level 1 from 50 to 125, level
  // 7 from 875 to 1100. The lower bound belongs to the level and the upper one to the next, so 49
  // is level 0 and 50 is level 1. Negative experience counts as level 0.
  const struct {
    int xp, level, min, max;
  } cases[] = {{0, 0, 0, 50},      {-5, 0, 0, 50},       {49, 0, 0, 50},        {50, 1, 50, 125},
               {125, 2, 125, 225}, {1000, 7, 875, 1100}, {1625, 10, 1625, 1925}};
  for (const auto& c : cases) {
    int min = -1, max = -1;
    EXPECT_EQ(Game::FindMyLevel(c.xp, min, max), c.level) << c.xp;
    EXPECT_EQ(min, c.min) << c.xp;
    EXPECT_EQ(max, c.max) << c.xp;
  }
  int min = 0, max = 0;
  // At the largest int the upper bound would overflow, so it is held at that maximum and the
  // search must still end.
  EXPECT_GT(Game::FindMyLevel(std::numeric_limits<int>::max(), min, max), 13000);
  EXPECT_EQ(max, std::numeric_limits<int>::max());

  PlayerProfile::setPlayerXP(49);
  Game::GetPlayerLevel();
  // 49 of the 50 points of level 0, hence 0.98.
  EXPECT_FLOAT_EQ(Game::normalizedXP, 0.98f);
  // Forgets the level found above, so that the next computation counts as the first one again.
  Game::reset();

  // The first computation never reports a level-up; later ones do, once.
  PlayerProfile::setPlayerXP(120);
  std::vector<bool> levelUps;
  auto record = [&](int, float, bool up) { levelUps.push_back(up); };
  Game::GetPlayerLevel(record);
  PlayerProfile::UpdatePlayerXP(10, true);
  Game::GetPlayerLevel(record);
  Game::GetPlayerLevel(record);
  // 120 points are level 1 and only set the starting point; 10 more make 130, which is level 2 and
  // reported; the third call finds the same level.
  EXPECT_EQ(levelUps, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(Game::curLevel, 2);
  // 130 lies 5 points above 125 in a level that is 100 points wide.
  EXPECT_FLOAT_EQ(Game::normalizedXP, 5.0f / 100.0f);
  EXPECT_EQ(achievements, (std::vector<std::pair<std::string, int>>{{"score2000xp", 10}}));

  Game::reset();
  PlayerProfile::setPlayerXP(0);
  Game::GetPlayerLevel(record);  // level 0 counts as not yet known
  PlayerProfile::setPlayerXP(60);
  Game::GetPlayerLevel(record);
  EXPECT_FALSE(levelUps.back()) << "reaching level 1 from 0 is never a level-up";
}

// Each online mode asks for its own stake, while offline play still needs 100 after both were
// changed.
TEST_F(ProfileTest, StakesAndGuests) {
  GameConsts::setOnlineBetAmount(500);
  GameConsts::setPWFbetAmount(2500);
  EXPECT_EQ(GameConsts::getMinimumCoinsReqToPlay(PlayMode::Online), 500);
  EXPECT_EQ(GameConsts::PLAYER_BET_AMOUNT, 500);
  EXPECT_EQ(GameConsts::getMinimumCoinsReqToPlay(PlayMode::PlayWithFriends), 2500);
  EXPECT_EQ(GameConsts::getMinimumCoinsReqToPlay(PlayMode::Offline), 100);

  // The choice is random, so membership in the list is checked over many draws instead of one
  // particular name.
  for (int i = 0; i < 50; ++i) {
    const std::string name = GameConsts::getGuestName(GuestType::Female);
    const auto& females = GameConsts::guestNames(GuestType::Female);
    EXPECT_NE(std::find(females.begin(), females.end(), name), females.end());
  }
  EXPECT_EQ(GameConsts::getGuestIcon(GuestType::Male), -1) << "no pictures configured";
  // The name "8" is absent, so position 7 holds "9". The icon is a position in this list, not the
  // number in the name: female guests get 0 to 6, male guests 7 and up.
  ServiceHooks::get().guestAvatarNames = [] {
    return std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "9", "10", "11", "12", "13", "14", "15"};
  };
  for (int i = 0; i < 50; ++i) {
    EXPECT_GE(GameConsts::getGuestIcon(GuestType::Male), 7);
    int female = GameConsts::getGuestIcon(GuestType::Female);
    EXPECT_TRUE(female >= 0 && female <= 6) << female;
  }
}

// What a crash right after the change would find: the file as another
// process reads it, without any save() or quit of this one.
TEST_F(ProfileTest, EveryChangeOfTheProfileAndPreferencesIsOnDiskAtOnce) {
  // Gives the 1000 coins from which the cases count on: 1000 + 250 = 1250, then 1250 - 100 = 1150.
  // The cases build on each other, so their order matters.
  PlayerPreference::SetupGamePreferenceOnFirstLaunch();
  struct Case {
    const char* what;
    std::function<void()> change;
    // Captures no store: it reads through the static classes, which look at whatever store is set
    // when it runs.
    std::function<bool()> found;  // read from the reopened file
  };
  const Case cases[] = {
      {"the guest name", [] { PlayerProfile::setPlayerName("Ann Lee"); },
       [] { return PlayerPreference::playerName() == "Ann Lee"; }},
      {"the avatar", [] { PlayerPreference::setAvatarIndex(4); }, [] { return PlayerPreference::avatarIndex() == 4; }},
      {"the logged-in mark", [] { PlayerPreference::setIsLoggedIn(true); },
       [] { return PlayerPreference::isLoggedIn(); }},
      {"the login type", [] { PlayerPreference::setLoginType(LoginType::Guest); },
       [] { return PlayerPreference::loginType() == LoginType::Guest; }},
      {"coins won", [] { PlayerProfile::AddCoins(250); }, [] { return PlayerPreference::coins() == 1250; }},
      {"the stake paid", [] { PlayerProfile::SubtractCoins(100); }, [] { return PlayerPreference::coins() == 1150; }},
      {"experience", [] { PlayerProfile::UpdatePlayerXP(100, true); },
       [] { return PlayerPreference::playerXP() == 100; }},
      {"games played", [] { PlayerProfile::setGamesPlayed(3); }, [] { return PlayerPreference::gamesPlayed() == 3; }},
      {"games won", [] { PlayerProfile::setGamesWon(2); }, [] { return PlayerPreference::gamesWon() == 2; }},
      {"the launch count", [] { PlayerPreference::setLaunchCount(7); },
       [] { return PlayerPreference::launchCount() == 7; }},
      {"the rating", [] { PlayerPreference::setDidRate(true); }, [] { return PlayerPreference::didRate(); }},
      {"the language", [] { PlayerPreference::setDefaultSelectedLangCode("de"); },
       [] { return PlayerPreference::defaultSelectedLangCode() == "de"; }},
      {"the music switch", [] { PlayerPreference::setIsMusicEnabled(false); },
       [] { return !PlayerPreference::isMusicEnabled(); }},
      {"the effects switch", [] { PlayerPreference::setIsSFXEnabled(false); },
       [] { return !PlayerPreference::isSFXEnabled(); }},
      {"the online stake", [] { GameConsts::setOnlineBetAmount(500); },
       [] { return GameConsts::onlineBetAmount() == 500; }},
      {"the private-table stake", [] { GameConsts::setPWFbetAmount(250); },
       [] { return GameConsts::PWFbetAmount() == 250; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    engine::KeyValueStore reopened = engine::KeyValueStore::inFolder(mFolder);
    PlayerPreference::setStore(&reopened);
    EXPECT_TRUE(c.found());
    // Put back before `reopened` goes out of scope, and so that the next change is again made
    // through the fixture's store.
    PlayerPreference::setStore(mStore.get());
  }
}
