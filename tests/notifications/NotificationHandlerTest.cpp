/*
 * Tests when the game schedules its free coins notification and when a tap on it pays the reward.
 * Loading the intro scene builds a handler wired to a notification client and to a dialog hook;
 * the test then shows the menu, moves the world's time and closes the recorded dialogs itself. Two
 * static flags in Game limit the work to once per run, so clearing them stands for a new process.
 * Most tests use the fake client, while one runs the desktop client to check its record and its
 * commands.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "../services/ServicesWorld.h"
#include "engine/core/Scene.h"
#include "engine/platform/LocalNotificationsDesktop.h"
#include "services/LocalNotificationHandler.h"
#include "tests/support/TempFolder.h"

using namespace game;
using namespace std::chrono_literals;

namespace {

using localization::LKeys;

struct ShownDialog {
  std::string title, body, ok;
  // Called with true for OK and with false when the dialog was closed in another way.
  std::function<void(bool)> closed;
};

// The intro scene as far as the notification goes: a handler wired to a
// client and to a dialog that the test closes by hand.
class NotificationHandler : public servicestest::ServicesWorld {
 protected:
  void SetUp() override {
    ServicesWorld::SetUp();
    // The flags are static and outlive a test, so they are cleared both before and after it; a set
    // flag would keep the next test's handler from doing its work.
    Game::didInitializeNotification = false;
    Game::didCheckForNotification = false;
    // The builder runs at each load and makes a new handler, so handler points to the one made
    // last. It reads client at that moment, which is why a test must change client before it shows
    // the menu.
    world->scenes().registerScene("IntroScene", [this](engine::Scene& scene) {
      handler = &scene.createNode("Notifications").addComponent<LocalNotificationHandler>();
      handler->gameTitle = "Gin Rummy";
      handler->bundleIdentifier = "com.example.ginrummy";
      handler->client = client;
      handler->showRewardDialog = [this](const std::string& title, const std::string& body, const std::string& ok,
                                         std::function<void(bool)> closed) {
        dialogs.push_back({title, body, ok, std::move(closed)});
      };
    });
  }

  void TearDown() override {
    Game::didInitializeNotification = false;
    Game::didCheckForNotification = false;
    ServicesWorld::TearDown();
  }

  // A return to the main menu: the intro scene loads and shows the menu.
  void showMainMenu() {
    world->scenes().load("IntroScene");
    world->advanceFrames(1);
    handler->CheckForNotificationTap();
  }

  // A new process: the flags start over, the world lives on for the clock.
  void relaunch() {
    // Clearing the flags is what sets a relaunch apart from a return to the menu; clock and coins
    // are kept.
    Game::didInitializeNotification = false;
    Game::didCheckForNotification = false;
    showMainMenu();
  }

  engine::LocalNotificationClient* client = &fake;
  engine::FakeNotificationClient fake;
  LocalNotificationHandler* handler = nullptr;
  std::vector<ShownDialog> dialogs;
};

TEST_F(NotificationHandler, SchedulesTheFreeCoinsNotificationOncePerRun) {
  logIn();
  showMainMenu();
  ASSERT_EQ(fake.pending.size(), 1u);
  // The handler withdraws earlier notifications before it schedules, even on a first run.
  EXPECT_EQ(fake.cancelCount, 1);
  const engine::NotificationRequest& request = fake.pending.front();
  EXPECT_EQ(request.id, 1);
  EXPECT_EQ(request.delaySeconds, 24 * 3600.0);
  EXPECT_EQ(request.title, "Gin Rummy");
  EXPECT_EQ(request.ticker, "Gin Rummy");
  EXPECT_EQ(request.message, Game::GetLocTxt(LKeys::LOCALNOTIFICATIONMESSAGE));
  EXPECT_EQ(request.callbackData, "collectnotificationreward");
  EXPECT_EQ(request.channelId, "com.example.ginrummy.notification");
  EXPECT_EQ(request.channelName, "Free Coins Notifications");
  EXPECT_EQ(request.vibrationPatternMs, (std::vector<int>{500, 500, 500, 500, 500, 500}));
  EXPECT_EQ(request.importance, engine::NotificationImportance::Max);
  EXPECT_FALSE(request.exactTiming);
  EXPECT_EQ(service->events, std::vector<std::string>{"LocalNotificationFired LocalNotificationFired=true"});

  // The same run goes on and the flags are still set, so a second menu neither withdraws nor
  // schedules.
  showMainMenu();
  EXPECT_EQ(fake.cancelCount, 1);
  EXPECT_EQ(fake.pending.size(), 1u);
}

TEST_F(NotificationHandler, TheLatestLaunchLeavesExactlyOnePendingADayAhead) {
  testsupport::TempFolder folder;
  engine::FakeProcessSpawner spawner;
  engine::DesktopNotificationClient desktop(folder.path(), {"ginrummy"}, world->wallClock(), spawner,
                                            {true, "/usr/games/ginrummy", {}});
  client = &desktop;
  showMainMenu();
  world->manualWallClock()->advanceBy(5h);
  const auto secondLaunch = world->wallClock().now();
  relaunch();

  std::string error;
  const auto record = engine::readPendingNotification(folder.path(), error);
  ASSERT_TRUE(record) << error;
  // The record keeps whole seconds.
  EXPECT_GE(record->due, secondLaunch + 24h);
  EXPECT_LE(record->due, secondLaunch + 24h + 1s);
  // Each launch withdraws the earlier timer, then registers the new one.
  std::vector<std::string> programs;
  // Two systemctl calls per launch: one from the handler's own cancel, one from the stop that
  // schedule makes ahead of its timer.
  for (const auto& call : spawner.calls) programs.push_back(call.front());
  EXPECT_EQ(programs, (std::vector<std::string>{"systemctl", "systemctl", "systemd-run", "systemctl", "systemctl",
                                                "systemd-run"}));
}

TEST_F(NotificationHandler, OpenedFromTheNotificationPaysTheRewardOnceOnOk) {
  logIn();
  fake.openedWith = "collectnotificationreward";
  const int coins = PlayerProfile::totalCoins();
  showMainMenu();

  // The dialog is due 2 seconds after the menu appears: nothing at 1.9, one dialog at 2.0.
  world->advance(1.9);
  EXPECT_TRUE(dialogs.empty());
  world->advance(0.1);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].title, Game::GetLocTxt(LKeys::AWESOME));
  EXPECT_EQ(dialogs[0].body, Game::GetLocTxt(LKeys::RECEIVEDFREECOINS));
  EXPECT_EQ(dialogs[0].ok, Game::GetLocTxt(LKeys::OK));
  // Showing the dialog pays nothing yet; the 5000 coins come when it is closed with OK.
  EXPECT_EQ(PlayerProfile::totalCoins(), coins);
  EXPECT_TRUE(fake.pending.empty()) << "withdrawn until the next launch";
  EXPECT_EQ(service->events.back(), "LocalNotificationTapped LocalNotificationTapped=true");

  dialogs[0].closed(true);
  EXPECT_EQ(PlayerProfile::totalCoins(), coins + 5000);

  // openedWith is still set, but the tap was already handled in this run, so no second dialog
  // comes.
  showMainMenu();  // back from a game
  world->advance(5.0);
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(PlayerProfile::totalCoins(), coins + 5000);
}

TEST_F(NotificationHandler, OnlyTheRewardDataClosedWithOkPays) {
  struct Case {
    const char* name;
    std::optional<std::string> data;
    // Matters only in the first row, since the other two show no dialog to close.
    bool pressOk;
    std::size_t dialogs;
    int paid;
  } cases[] = {{"closed without OK", "collectnotificationreward", false, 1, 0},
               {"other data", "somethingelse", true, 0, 0},
               {"a plain launch", std::nullopt, true, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.clear();
    fake.openedWith = c.data;
    const int coins = PlayerProfile::totalCoins();
    // A relaunch and not just the menu, because the tap is looked at once per run and the second
    // and third rows would otherwise prove nothing.
    relaunch();
    world->advance(2.0);
    ASSERT_EQ(dialogs.size(), c.dialogs);
    for (ShownDialog& dialog : dialogs) dialog.closed(c.pressOk);
    EXPECT_EQ(PlayerProfile::totalCoins(), coins + c.paid);
  }
}

}  // namespace
