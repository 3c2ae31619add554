// The game screen's new-game button with too few coins, on the real table
// and HUD with the ad service of a real ginrummy-server: with a video ready
// it offers one, whose coins are added once; without, it leads back to the
// main menu.
#include <gtest/gtest.h>

#include "TableFixture.h"
#include "ads/AdPresenter.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "scenes/Scenes.h"
#include "scenes/TableDialogs.h"
#include "services/AdsManager.h"
#include "services/GameConsts.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"
#include "tests/ads/AdTestBench.h"

namespace adstest {
namespace {

using game::AdsManager;
using localization::LKeys;
using scenes::TableDialogs;

// Both tests lower the purse below the stake, call the HUD's RetryGame and judge the outcome by
// the dialog's text. The table is opened first, then startAds fills the static hooks of AdsManager
// and starts it, and shortOfCoins comes last, so that the stake taken by the deal cannot disturb
// the amount set. The manager instance, the hooks and the stored coins are shared state reached
// through statics, so TearDown clears the hooks and the callback for the next test.
class HudReward : public scenetest::TableFixture {
 protected:
  void TearDown() override {
    scenetest::TableFixture::TearDown();
    AdsManager::platform = {};
    AdsManager::rewardAdCallback = nullptr;
  }

  // The manager started as the main menu would, on `server` (none: no ad service).
  AdsManager& startAds(AdTestServer* server) {
    AdsManager::platform.configuration = [] {
      game::AdConfiguration c;
      c.androidRewardID = "pub/reward";
      c.rewardAdCoins = 500;
      return c;
    };
    // The address is copied into the hook, so the lambda refers to neither this local nor the
    // server. A null server still calls found, with an empty address.
    const std::string address = server ? server->address() : std::string();
    AdsManager::platform.locateService = [address](std::function<void(const std::string&)> found) { found(address); };
    AdsManager::platform.makeTexture = [this](SDL_Surface& pixels) { return app->renderer().createTexture(&pixels); };
    // An existing manager is reused, and the hooks above must be in place before StartAdManager
    // runs on it.
    if (!AdsManager::instance) app->world().createNode("AdsManager").addComponent<AdsManager>();
    AdsManager::instance->StartAdManager();
    return *AdsManager::instance;
  }

  void shortOfCoins() {
    // Sixty under the stake is short whatever the stake is. The assertion confirms that the
    // profile reports the preference just written.
    game::PlayerPreference::setCoins(game::GameConsts::PLAYER_BET_AMOUNT - 60);
    ASSERT_LT(game::PlayerProfile::totalCoins(), game::GameConsts::PLAYER_BET_AMOUNT);
  }
};

TEST_F(HudReward, ANewGameShortOfCoinsOffersAVideoWhoseCoinsComeOnce) {
  AdTestServer server;
  server.addCatalogue(true, false);
  openTable();
  advance(8.0);  // the deal done and the stake taken
  AdsManager& ads = startAds(&server);
  ASSERT_TRUE(runPacedUntil(*app, [&] { return ads.rewardVideoReady(); }));
  shortOfCoins();
  // Taken after shortOfCoins, so the difference measured later is the reward alone.
  const int before = game::PlayerProfile::totalCoins();
  hud().RetryGame();
  TableDialogs* dialogs = TableDialogs::instance;
  ASSERT_TRUE(dialogs && dialogs->isDialogOpen());
  EXPECT_EQ(dialogs->dialogText(),
            scenes::localize(LKeys::NOCOINSMSG) + "\n\n" + scenes::localize(LKeys::WATCHVIDEOAD));
  dialogs->press(0);  // yes
  ads::AdPresenter& presenter = *ads.presenter();
  ASSERT_TRUE(runPacedUntil(*app, [&] { return presenter.showingFullScreen(); }));
  ASSERT_TRUE(runPacedUntil(*app, [&] { return presenter.countdownLeft() == 0 && presenter.closeButtonShown(); }));
  presenter.pressClose();
  ASSERT_TRUE(runPacedUntil(
      *app, [&] { return dialogs->isDialogOpen(); }, 3s));
  EXPECT_EQ(dialogs->dialogText(), scenes::localize(LKeys::YOUGOT) + " 500 " + scenes::localize(LKeys::COINS));
  // The coins are already in while the dialog is still open, unlike the main menu's flow, which
  // adds them on OK.
  EXPECT_EQ(game::PlayerProfile::totalCoins(), before + 500);
  dialogs->press(0);
  // The condition never holds, so this simply runs the app for a second, in which a second payment
  // would show.
  runPacedUntil(
      *app, [] { return false; }, 1s);
  EXPECT_EQ(game::PlayerProfile::totalCoins(), before + 500);
  EXPECT_EQ(app->world().scenes().activeScene().name(), scenes::kGameSceneName) << "the player presses again";
}

TEST_F(HudReward, WithoutAVideoANewGameShortOfCoinsLeadsBackToTheMenu) {
  openTable();
  startAds(nullptr);
  step();
  shortOfCoins();
  hud().RetryGame();
  TableDialogs* dialogs = TableDialogs::instance;
  ASSERT_TRUE(dialogs && dialogs->isDialogOpen());
  // The whole text is compared, so an added video offer would fail here.
  EXPECT_EQ(dialogs->dialogText(), scenes::localize(LKeys::NOCOINSMSG));
  dialogs->press(0);
  runUntil([&] { return app->world().scenes().findScene(scenes::kIntroSceneName) != nullptr; }, 5.0);
}

}  // namespace
}  // namespace adstest
