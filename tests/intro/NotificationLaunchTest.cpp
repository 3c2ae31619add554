// A launch from the free-coins notification, through the real intro scene:
// the reward dialog once per run, two seconds after the main menu is up.
#include "IntroFixture.h"
#include "engine/platform/LocalNotifications.h"
#include "frontend/config/GameSkins.h"
#include "frontend/intro/AppPlatform.h"
#include "scenes/Scenes.h"
#include "services/Game.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"

namespace {

using game::Game;
using game::PlayerProfile;
using game::UIScreens;
using localization::LKeys;

class NotificationLaunch : public introtest::IntroFixture {
 protected:
  void SetUp() override {
    IntroFixture::SetUp();
    game::PlayerPreference::setIsLoggedIn(true);
    game::PlayerPreference::setPlayerName("Beatrice");
    client.openedWith = "collectnotificationreward";
    game::frontend::AppPlatform::setNotificationClient(&client);
  }
  // Steps until the menu's entry has finished, which starts the check.
  void untilMainMenuShown() {
    for (int frame = 0; frame < 600 && !screenUp(UIScreens::MainMenuScreen); ++frame) app->world().advanceFrames(1);
    ASSERT_TRUE(screenUp(UIScreens::MainMenuScreen));
    advance(0.6);  // the screen's slide-in
  }

  engine::FakeNotificationClient client;
};

TEST_F(NotificationLaunch, PaysFiveThousandCoinsOnOkOnceTwoSecondsAfterTheMenuShows) {
  boot();
  ASSERT_EQ(client.pending.size(), 1u) << "the run's first start schedules the next one";
  EXPECT_EQ(client.pending[0].title, game::config::GameSkinData::gameSkin().currentGameData().gameTitle);
  untilMainMenuShown();
  const int before = PlayerProfile::totalCoins();
  advance(1.0);
  EXPECT_FALSE(dialogUp()) << "the check waits two seconds";
  advance(1.5);
  ASSERT_TRUE(dialogUp());
  EXPECT_EQ(dialogBody(), Game::GetLocTxt(LKeys::RECEIVEDFREECOINS));
  EXPECT_EQ(PlayerProfile::totalCoins(), before) << "paid only on OK";
  answerDialog(true);
  EXPECT_EQ(PlayerProfile::totalCoins(), before + 5000);
  EXPECT_TRUE(client.pending.empty()) << "a tapped notification withdraws the pending one";

  // Back from a game in the same run: neither rescheduled nor paid again.
  scenes::loadIntroScene(app->world());
  untilMainMenuShown();
  advance(4.0);
  EXPECT_FALSE(dialogUp());
  EXPECT_TRUE(client.pending.empty());
  EXPECT_EQ(PlayerProfile::totalCoins(), before + 5000);
}

TEST_F(NotificationLaunch, OtherDataOrAnOrdinaryLaunchPaysNothing) {
  for (const char* data : {"somethingelse", ""}) {
    SCOPED_TRACE(data);
    client.openedWith = *data ? std::optional<std::string>(data) : std::nullopt;
    Game::didCheckForNotification = false;
    const int before = PlayerProfile::totalCoins();
    boot();
    untilMainMenuShown();
    advance(4.0);
    EXPECT_FALSE(dialogUp());
    EXPECT_EQ(PlayerProfile::totalCoins(), before);
  }
}

}  // namespace
