// The reward flows of the real intro scene with the ad service of a real
// ginrummy-server: the main menu's free coins by video with its animation,
// and the daily wheel's not-enough-coins offer, each adding the
// configuration's rewardAdCoins once on OK; without an ad service the offer
// says no video is there. The main menu with its banner is drawn for the
// record.
#include <gtest/gtest.h>

#include "IntroFixture.h"
#include "ads/AdPresenter.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "frontend/config/GameSkins.h"
#include "frontend/intro/FreeCoinsOffer.h"
#include "frontend/ui/BannerAd.h"
#include "frontend/ui/Dialog.h"
#include "frontend/ui/DialogBox.h"
#include "scenes/Scenes.h"
#include "services/AdsManager.h"
#include "services/Game.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"
#include "tests/ads/AdTestBench.h"

namespace adstest {
namespace {

using game::AdsManager;
using game::frontend::FreeCoinsOffer;

// These tests tap the intro scene's own buttons and follow each offer from dialog to video to
// reward dialog, checking the coin total at the end. SetUp installs the static AdsManager and
// BannerAd hooks, withAdService adds the address of a local server, and toMainMenu then boots the
// scene, so a service has to be chosen before the boot. Waits on the ad service go through
// runUntil, while the scene's own animations are stepped with advance. The static hooks outlive a
// test, so TearDown resets them.
constexpr const char* kOffer = "IntroCanvas/MainMenuScreen/FreeCoins";
constexpr const char* kWheelWindow = "IntroCanvas/DailyRewardWindow/Box";

class RewardFlows : public introtest::IntroFixture {
 protected:
  void SetUp() override {
    IntroFixture::SetUp();
    // Read from the same skin data as the configuration hook below, so the expected amount follows
    // the skin instead of a number fixed here.
    rewardAdCoins = game::config::GameSkinData::gameSkin().currentGameData().rewardAdCoins;
    AdsManager::platform.configuration = [] {
      game::AdConfiguration c;
      c.androidBannerID = "pub/banner";
      c.androidInterstitialID = "pub/full";
      c.androidExitInterstitialID = "pub/exit";
      c.androidRewardID = "pub/reward";
      c.rewardAdCoins = game::config::GameSkinData::gameSkin().currentGameData().rewardAdCoins;
      return c;
    };
    AdsManager::platform.makeTexture = [this](SDL_Surface& pixels) { return app->renderer().createTexture(&pixels); };
    // The banner hook is static and may be called while no manager exists, hence the check before
    // forwarding.
    game::frontend::BannerAd::setVisible = [](bool visible) {
      if (!AdsManager::instance) return;
      visible ? AdsManager::instance->ShowBanner() : AdsManager::instance->HideBanner();
    };
  }
  void TearDown() override {
    IntroFixture::TearDown();
    // The hooks are static, and makeTexture holds a pointer to this fixture, so none may remain
    // when the next test builds its own.
    AdsManager::platform = {};
    AdsManager::rewardAdCallback = nullptr;
    game::frontend::BannerAd::setVisible = nullptr;
  }

  // The ad service answers with a catalogue of the first network.
  void withAdService() {
    // The fixture owns the server, so it goes on answering after this helper returns. The address
    // is copied into the hook when the lambda is made.
    ads = std::make_unique<AdTestServer>();
    ads->addCatalogue(true, false);
    AdsManager::platform.locateService = [address = ads->address()](std::function<void(const std::string&)> found) {
      found(address);
    };
  }

  void toMainMenu(int coins) {
    // Login, name and coins are stored before boot, so the scene starts with them. The wait then
    // covers the splash screen's own duration and 1.5 seconds more.
    game::PlayerPreference::setIsLoggedIn(true);
    game::PlayerPreference::setPlayerName("Beatrice");
    game::PlayerPreference::setCoins(coins);
    boot();
    advance(ui().splashScreenDisplayDuration + 1.5);
    ASSERT_TRUE(screenUp(game::UIScreens::MainMenuScreen));
  }

  // Waits for work that finishes in its own time, such as loading a video, and reports whether the
  // condition came true. A condition that is always false turns it into a plain delay of the given
  // timeout.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
    return runPacedUntil(*app, done, timeout);
  }
  FreeCoinsOffer& offer() { return *node(kOffer).getComponent<FreeCoinsOffer>(); }
  ads::AdPresenter& presenter() { return *AdsManager::instance->presenter(); }

  // Watches the rewarded video being shown to its end and closes it.
  void watchVideo() {
    // The close button is pressed only once the countdown is at zero and the button is shown. The
    // wait at the end is for the reward dialog, which callers read next. A failed assertion here
    // leaves only this helper, not the calling test.
    ASSERT_TRUE(runUntil([&] { return presenter().showingFullScreen(); }));
    ASSERT_TRUE(runUntil([&] { return presenter().countdownLeft() == 0 && presenter().closeButtonShown(); }));
    presenter().pressClose();
    ASSERT_TRUE(runUntil([&] { return dialogUp(); }, 3s));
  }

  // The title as written in the table (the dialog's style may set it in capitals).
  std::string dialogTitle() const {
    auto* box = game::frontend::DialogBox::messageBox();
    std::string text = box && box->title ? box->title->text() : std::string();
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes beyond ASCII can have. Expected titles pass through upper() with the same conversion,
    // so the comparison ignores case.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  }
  static std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  }
  // Builds the expected reward text: for 500 coins, the YOUGOT text, " 500 " and the COINS text.
  static std::string got(int coins) {
    return game::Game::GetLocTxt(localization::LKeys::YOUGOT) + " " + std::to_string(coins) + " " +
           game::Game::GetLocTxt(localization::LKeys::COINS);
  }

  // Destroyed with the fixture, hence after TearDown, so the server outlasts the scene's shutdown.
  // It stays null in a test that sets its own locateService.
  std::unique_ptr<AdTestServer> ads;
  int rewardAdCoins = 0;
};

TEST_F(RewardFlows, TheMainMenusFreeCoinsPayRewardAdCoinsOnceOnOk) {
  withAdService();
  toMainMenu(700);
  EXPECT_EQ(offer().sequence(), FreeCoinsOffer::kDisableFreeChips) << "nothing loaded yet";
  // The offer changes its sequence by itself once a video is ready, with no tap. The std::string
  // makes this a comparison of contents.
  ASSERT_TRUE(runUntil([&] { return offer().sequence() == std::string(FreeCoinsOffer::kFreeChips); }));
  ASSERT_TRUE(runUntil([&] { return presenter().bannerVisible(); }));
  advance(1.0);  // the menu settled, for the picture
  const auto shots = std::filesystem::path(GINRUMMY_TEST_OUTPUT_DIR);
  std::filesystem::create_directories(shots);
  EXPECT_TRUE(app->saveScreenshot(shots / "ads-main-menu-banner.png"));

  tapNode(node(std::string(kOffer) + "/FreeCoinsButton"));
  watchVideo();
  EXPECT_EQ(dialogTitle(), upper(game::Game::GetLocTxt(localization::LKeys::FREECOINS)));
  EXPECT_EQ(dialogBody(), got(rewardAdCoins));
  // The video is over and the dialog is up, yet the total must still be the starting 700.
  EXPECT_EQ(game::PlayerProfile::totalCoins(), 700) << "added on OK";
  answerDialog(true);
  // Keeps the app running for 1.5 seconds after OK, so a repeated payment would break the exact
  // total below.
  runUntil([] { return false; }, 1500ms);
  EXPECT_EQ(game::PlayerProfile::totalCoins(), 700 + rewardAdCoins);
  EXPECT_FALSE(dialogUp());
}

TEST_F(RewardFlows, TheWheelsGetPaysRewardAdCoinsOnceOnOk) {
  withAdService();
  toMainMenu(100);
  ASSERT_TRUE(runUntil([&] { return AdsManager::instance->rewardVideoReady(); }));
  tapNode(node("IntroCanvas/MainMenuScreen/IconShelf/WheelButton"));
  advance(0.6);
  ASSERT_TRUE(windowUp(game::UIWindows::DailyRewardWindow));
  tapNode(node(std::string(kWheelWindow) + "/SpinShortOfCoins"));
  ASSERT_TRUE(dialogUp());
  EXPECT_EQ(dialogBody(), game::Game::GetLocTxt(localization::LKeys::NOTENOUGHCOINS));
  // Accepting the shortage message closes one dialog and leads to another, so time is advanced
  // before the second is read.
  answerDialog(true);
  advance(0.6);
  ASSERT_TRUE(dialogUp()) << "the video is offered";
  EXPECT_EQ(dialogTitle(), upper(game::Game::GetLocTxt(localization::LKeys::FREECOINS)));
  EXPECT_EQ(dialogBody(), game::Game::GetLocTxt(localization::LKeys::CHANCETOEARNCOINS));
  answerDialog(true);  // GET
  watchVideo();
  EXPECT_EQ(dialogBody(), got(rewardAdCoins));
  answerDialog(true);
  runUntil([] { return false; }, 1500ms);
  // The exact sum also shows that the refused spin cost nothing: the 100 coins are all still
  // there.
  EXPECT_EQ(game::PlayerProfile::totalCoins(), 100 + rewardAdCoins);
}

TEST_F(RewardFlows, TooFewCoinsToStartAGameOfferAVideoThatPaysRewardAdCoinsOnOk) {
  withAdService();
  toMainMenu(40);
  ASSERT_TRUE(runUntil([&] { return AdsManager::instance->rewardVideoReady(); }));
  tapNode(node("IntroCanvas/MainMenuScreen/PlayOffline"));
  ASSERT_TRUE(dialogUp());
  // Only part of the body is compared, so the offer may stand beside other text.
  EXPECT_NE(dialogBody().find(game::Game::GetLocTxt(localization::LKeys::CHANCETOEARNCOINS)), std::string::npos)
      << dialogBody();
  answerDialog(true);  // GET
  watchVideo();
  EXPECT_EQ(dialogBody(), got(rewardAdCoins));
  answerDialog(true);
  runUntil([] { return false; }, 1500ms);
  EXPECT_EQ(game::PlayerProfile::totalCoins(), 40 + rewardAdCoins);
  EXPECT_EQ(activeSceneName(), scenes::kIntroSceneName) << "the player then starts the game again";
}

TEST_F(RewardFlows, WithoutAnAdServiceTheOfferSaysThereIsNoVideo) {
  AdsManager::platform.locateService = [](std::function<void(const std::string&)> found) { found(""); };
  toMainMenu(700);
  // Half a second of running gives the manager time to act on the empty address, so the checks
  // below see more than the state at boot.
  runUntil([] { return false; }, 500ms);
  EXPECT_EQ(offer().sequence(), FreeCoinsOffer::kDisableFreeChips);
  EXPECT_FALSE(presenter().bannerVisible());
  // The button still answers a tap while the offer shows its disabled sequence, but with a toast
  // in place of a video.
  tapNode(node(std::string(kOffer) + "/FreeCoinsButton"));
  auto* box = game::frontend::DialogBox::messageBox();
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->showingToast());
  EXPECT_EQ(box->toastText->text(), game::Game::GetLocTxt(localization::LKeys::NOADSTOSHOW));
  EXPECT_FALSE(presenter().showingFullScreen());
  EXPECT_EQ(game::PlayerProfile::totalCoins(), 700);
}

}  // namespace
}  // namespace adstest
