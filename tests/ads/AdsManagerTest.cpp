// The advertising manager on a real ginrummy-server with both networks:
// which network serves by "adnetpriority", the rewarded video's callback
// (once, with the configuration's coins; (false, 0) when closed early; never
// for a replayed completion token), nothing loaded, the banner, and the
// readiness check, drawn through SDL's offscreen driver.
#include <gtest/gtest.h>

#include "ads/AdPresenter.h"
#include "ads/AdServiceClient.h"
#include "ads/HouseAdNetwork.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Surface.h"
#include "services/AdsManager.h"
#include "services/Game.h"
#include "tests/ads/AdTestBench.h"

namespace adstest {
namespace {

using ads::AdLoadState;
using game::AdsManager;

// The defaulted comparison lets a test compare whole lists, which also checks how many times the
// callback ran and in which order.
struct Reward {
  bool completed;
  int reward;
  bool operator==(const Reward&) const = default;
};

// The manager reaches its surroundings through the static hooks in AdsManager::platform. They are
// filled before a test creates the manager, and most of them capture this fixture or its bench.
class AdsManagerOnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    game::Game::adnetPriority = -1;
    AdsManager::platform.configuration = [] {
      game::AdConfiguration c;
      c.androidBannerID = "pub/banner";
      c.androidInterstitialID = "pub/full";
      c.androidExitInterstitialID = "pub/exit";
      c.androidRewardID = "pub/reward";
      c.secondNetworkGameID = "game7";
      // The value expected in every paid reward below, Reward{true, 500}.
      c.rewardAdCoins = 500;
      return c;
    };
    AdsManager::platform.locateService = [this](std::function<void(const std::string&)> found) {
      found(bench.address());
    };
    AdsManager::platform.makeTexture = [this](SDL_Surface& pixels) {
      return bench.app->renderer().createTexture(&pixels);
    };
    AdsManager::platform.openAddress = [this](const std::string& address) { opened.push_back(address); };
    AdsManager::platform.cacheFolder = bench.data.path() / "cache";
    loadedToken = AdsManager::OnRewardAdLoadedEvent.subscribe([this](bool loaded) { loadedEvents.push_back(loaded); });
  }

  // The order matters: the manager's node is destroyed and one more frame runs while the bench and
  // the hooks are still in place, and then the hooks and the stored callback are cleared. Being
  // static, they would otherwise carry pointers to this fixture into the next test.
  void TearDown() override {
    AdsManager::OnRewardAdLoadedEvent.unsubscribe(loadedToken);
    if (AdsManager::instance) AdsManager::instance->node().destroy();
    bench.app->advance(1.0 / 60.0);
    AdsManager::platform = {};
    AdsManager::rewardAdCallback = nullptr;
    game::Game::adnetPriority = -1;
  }

  // A test adds its catalogue before calling this, because starting the manager requests the ads.
  // With an empty catalogue those requests fail.
  AdsManager& startManager() {
    auto& node = bench.app->world().createNode("AdsManager");
    AdsManager& ads = node.addComponent<AdsManager>();
    ads.StartAdManager();
    return ads;
  }

  // Waits for the four slots that are requested again after a showing. The exit interstitial is
  // left out because it is not reloaded, and the banner because it is no full-screen ad. Both
  // networks need a catalogue, or this runs into the timeout.
  bool allReady(AdsManager& ads) {
    return bench.runUntil([&] {
      return ads.firstNetwork()->isReady(AdsManager::kInterstitialSlot) &&
             ads.firstNetwork()->isReady(AdsManager::kRewardSlot) && ads.secondNetwork()->isReady("video") &&
             ads.secondNetwork()->isReady("rewardedVideo");
    });
  }

  // Which network shows a full-screen ad now: "first", "second" or "".
  static std::string showing(AdsManager& ads) {
    for (const char* slot : {AdsManager::kInterstitialSlot, AdsManager::kExitInterstitialSlot, AdsManager::kRewardSlot})
      if (ads.firstNetwork()->state(slot) == AdLoadState::Showing) return "first";
    for (const char* slot : {"video", "rewardedVideo"})
      if (ads.secondNetwork()->state(slot) == AdLoadState::Showing) return "second";
    return "";
  }

  // A fatal assertion returns from this helper but not from the test that called it, which then
  // goes on with the ad still open.
  void closeWhenAllowed(AdsManager& ads) {
    ASSERT_TRUE(bench.runUntil([&] { return ads.presenter()->closeButtonShown(); }));
    ads.presenter()->pressClose();
  }

  // A rewarded video played to its end, then closed once the network allows.
  void watchAndClose(AdsManager& ads) {
    ASSERT_TRUE(bench.runUntil([&] { return ads.presenter()->countdownLeft() == 0; }));
    closeWhenAllowed(ads);
  }

  // The returned callback writes into this fixture's list, so one manager can be given several
  // recorders and the results still line up in order.
  AdsManager::RewardAdCallback recorder() {
    return [this](bool completed, int reward) { rewards.push_back({completed, reward}); };
  }

  void shoot(const std::string& name) {
    const auto file = bench.shotFile(name);
    ASSERT_TRUE(bench.app->saveScreenshot(file));
    auto pixels = engine::render::loadPicture(file);
    ASSERT_TRUE(pixels);
    // The creative, lighter than the dark backdrop round it, is in the middle.
    const engine::Color middle = engine::render::pixelAt(*pixels, pixels->w / 2, pixels->h / 2);
    // A point near the bottom left, outside the creative. The sum of the three colour channels in
    // the middle must exceed the sum here by more than 0.15, which a blank or evenly coloured
    // frame fails.
    const engine::Color corner = engine::render::pixelAt(*pixels, 4, pixels->h - 4);
    EXPECT_GT(middle.r + middle.g + middle.b, corner.r + corner.g + corner.b + 0.15f) << name;
  }

  AdTestBench bench;
  engine::EventToken loadedToken;
  std::vector<bool> loadedEvents;
  std::vector<Reward> rewards;
  std::vector<std::string> opened;
};

TEST_F(AdsManagerOnServer, AdnetPriorityChoosesTheNetworkOfInterstitialsAndRewardedVideos) {
  bench.addCatalogue();
  AdsManager& ads = startManager();
  struct Case {
    int priority;
    const char* interstitial;
    const char* rewarded;
  };
  // Priority 0 selects the second network. Both 1 and -1, the value the fixture starts with,
  // select the first.
  for (const Case& c : {Case{0, "second", "second"}, Case{1, "first", "first"}, Case{-1, "first", "first"}}) {
    SCOPED_TRACE(c.priority);
    game::Game::adnetPriority = c.priority;
    // All four slots are ready before the choice is made, so the outcome follows from the priority
    // and not from one network having nothing to show.
    ASSERT_TRUE(allReady(ads));
    ads.ShowInterstitial(false);
    EXPECT_EQ(showing(ads), c.interstitial);
    if (c.priority == 0) shoot("ads-interstitial.png");
    closeWhenAllowed(ads);
    ASSERT_TRUE(allReady(ads)) << "a closed interstitial is replaced";
    ads.ShowRewardVideo(recorder());
    EXPECT_EQ(showing(ads), c.rewarded);
    ads.presenter()->pressClose();
    // The close of the first network's video is handled half a second later, so 0.6 s is enough
    // for the result to arrive.
    bench.runFor(0.6);
    EXPECT_EQ(rewards, (std::vector<Reward>{Reward{false, 0}}));
    rewards.clear();
  }
  // Forced: only the second network's "video".
  ASSERT_TRUE(allReady(ads));
  // Priority 1 would choose the first network, so the second one showing proves that the forced
  // call ignores the priority.
  game::Game::adnetPriority = 1;
  ads.ShowInterstitial(true);
  EXPECT_EQ(showing(ads), "second");
  closeWhenAllowed(ads);
  // The exit interstitial is the first network's own.
  ads.ShowAndroidExitInterstitial();
  EXPECT_EQ(showing(ads), "first");
  EXPECT_EQ(ads.firstNetwork()->state(AdsManager::kExitInterstitialSlot), AdLoadState::Showing);
  closeWhenAllowed(ads);
  bench.runFor(0.1);
  EXPECT_EQ(ads.firstNetwork()->state(AdsManager::kExitInterstitialSlot), AdLoadState::NotLoaded)
      << "not reloaded after being shown";
}

TEST_F(AdsManagerOnServer, ARewardedVideoWatchedAndThenClosedPaysOnceWithTheConfiguredCoins) {
  bench.addCatalogue();
  AdsManager& ads = startManager();
  ASSERT_TRUE(allReady(ads));
  EXPECT_TRUE(ads.rewardVideoReady());
  ads.ShowRewardVideo(recorder());
  ASSERT_EQ(showing(ads), "first");
  // Half of the 1000 ms video, so the picture is taken in mid countdown with about 0.5 s left.
  bench.runFor(0.5);
  shoot("ads-rewarded-countdown.png");
  EXPECT_GT(ads.presenter()->countdownLeft(), 0.2);
  watchAndClose(ads);
  // Runs well past the delayed handling of the close, so a second payment would show up as an
  // extra entry in the list.
  bench.runFor(1.0);
  EXPECT_EQ(rewards, (std::vector<Reward>{Reward{true, 500}}));
  // The stored callback is dropped once it has been called, so a later result can't pay through it
  // again.
  EXPECT_FALSE(AdsManager::rewardAdCallback);
  // The next video is requested after the close.
  ASSERT_TRUE(bench.runUntil([&] { return ads.firstNetwork()->isReady(AdsManager::kRewardSlot); }));

  // The second network pays the configured coins too.
  game::Game::adnetPriority = 0;
  rewards.clear();
  ASSERT_TRUE(allReady(ads));
  ads.ShowRewardVideo(recorder());
  ASSERT_EQ(showing(ads), "second");
  watchAndClose(ads);
  // The second network's result is expected within 0.2 s, without the half second that follows a
  // close on the first.
  bench.runFor(0.2);
  EXPECT_EQ(rewards, (std::vector<Reward>{Reward{true, 500}}));
}

TEST_F(AdsManagerOnServer, AVideoClosedEarlyReportsFalseAndNothing) {
  bench.addCatalogue(true, false);
  AdsManager& ads = startManager();
  ASSERT_TRUE(bench.runUntil([&] { return ads.rewardVideoReady(); }));
  ads.ShowRewardVideo(recorder());
  bench.runFor(0.3);
  ads.presenter()->pressClose();
  // Together with the 0.4 s below this brackets the delay: nothing has been reported 0.3 s after
  // the close, and exactly one result by 0.7 s.
  bench.runFor(0.3);
  EXPECT_TRUE(rewards.empty()) << "the close is handled half a second later";
  bench.runFor(0.4);
  EXPECT_EQ(rewards, (std::vector<Reward>{Reward{false, 0}}));
}

// A client that reports the first completion token it got for every later
// video too, as a replaying cheat would.
class ReplayingClient : public ads::AdServiceClient {
 public:
  using AdServiceClient::AdServiceClient;
  // The first request goes to the service and its token is remembered. From then on the service is
  // not asked: the remembered token is handed back at once. A reply without a token leaves nothing
  // remembered, so the next video asks the service again.
  void complete(const std::string& view, Token done) override {
    if (!first.empty()) {
      done(first);
      return;
    }
    AdServiceClient::complete(view, [this, done](const std::optional<std::string>& token) {
      if (token) first = *token;
      done(token);
    });
  }
  std::string first;
};

TEST_F(AdsManagerOnServer, AReplayedCompletionTokenPaysNothing) {
  // Set before the manager starts, so that the manager works with this client. TearDown puts the
  // hook back.
  AdsManager::platform.makeServiceClient = [](ads::AdHttp& http) { return std::make_unique<ReplayingClient>(http); };
  bench.addCatalogue(true, false);
  AdsManager& ads = startManager();
  // Both videos are watched to the end. The first delivers a fresh token and pays 500; the second
  // delivers that same token, which is already redeemed, and reports (false, 0).
  for (int video = 0; video < 2; ++video) {
    ASSERT_TRUE(bench.runUntil([&] { return ads.rewardVideoReady(); }));
    ads.ShowRewardVideo(recorder());
    watchAndClose(ads);
    bench.runFor(0.7);
  }
  EXPECT_EQ(rewards, (std::vector<Reward>{Reward{true, 500}, Reward{false, 0}}));
}

TEST_F(AdsManagerOnServer, NothingLoadedRaisesNotLoadedAndCallsNoCallback) {
  AdsManager& ads = startManager();  // an empty catalogue
  // Failure is the settled state to wait for here, and it has raised the loaded event once, with
  // false.
  ASSERT_TRUE(
      bench.runUntil([&] { return ads.firstNetwork()->state(AdsManager::kRewardSlot) == AdLoadState::Failed; }));
  EXPECT_EQ(loadedEvents, std::vector<bool>{false});
  EXPECT_FALSE(ads.rewardVideoReady());
  loadedEvents.clear();
  // With nothing to show, the call raises the event again instead of calling the recorder. The
  // recorder stays stored all the same, and the end of this test depends on it.
  ads.ShowRewardVideo(recorder());
  EXPECT_EQ(loadedEvents, std::vector<bool>{false});
  ads.ShowInterstitial(false);
  ads.ShowAndroidExitInterstitial();
  EXPECT_FALSE(ads.presenter()->showingFullScreen());
  bench.runFor(1.0);
  EXPECT_TRUE(rewards.empty());
  EXPECT_FALSE(ads.showingBannerAd());

  // A later video's result goes to the callback stored last.
  bench.addCatalogue(true, false);
  // Starting again requests the ads anew, now that the catalogue has something to serve.
  ads.StartAdManager();
  ASSERT_TRUE(bench.runUntil([&] { return ads.rewardVideoReady(); }));
  // Shown through the network itself, so no new callback is passed in. The result below can reach
  // the list only through the recorder stored by the earlier call.
  ASSERT_TRUE(ads.firstNetwork()->show(AdsManager::kRewardSlot));
  ads.presenter()->pressClose();
  bench.runFor(0.7);
  EXPECT_EQ(rewards, (std::vector<Reward>{Reward{false, 0}}));
}

TEST_F(AdsManagerOnServer, TheBannerShowsOnceLoadedAndFollowsShowAndHide) {
  bench.addCatalogue(true, false);
  AdsManager& ads = startManager();
  ASSERT_TRUE(bench.runUntil([&] { return ads.presenter()->bannerVisible(); }));
  EXPECT_TRUE(ads.showingBannerAd());
  ads.HideBanner();
  EXPECT_FALSE(ads.presenter()->bannerVisible());
  EXPECT_FALSE(ads.showingBannerAd());
  // A second start must neither make another banner nor bring back the hidden one.
  ads.StartAdManager();  // the banner is made once
  bench.runFor(0.3);
  EXPECT_FALSE(ads.presenter()->bannerVisible());
  ads.ShowBanner();
  EXPECT_TRUE(ads.presenter()->bannerVisible());
}

TEST_F(AdsManagerOnServer, TheReadinessCheckRunsFiveSecondsAfterInitAndEveryTenAfterThat) {
  bench.addCatalogue(true, false);
  AdsManager& ads = startManager();
  ASSERT_TRUE(bench.runUntil([&] { return ads.rewardVideoReady(); }, 4s));
  // Drops what loading itself raised, so the counts below come from the checks alone.
  loadedEvents.clear();
  // A single step of game time without waiting on the wall clock. If loading took 0.5 s, this step
  // ends at 5.5 s, past the first check, and the next one at 15.5 s, past the second.
  bench.app->advance(5.0);
  EXPECT_EQ(loadedEvents, std::vector<bool>{true});
  bench.app->advance(10.0);
  EXPECT_EQ(loadedEvents, (std::vector<bool>{true, true}));
  ads.Init();  // one more check of its own
  // Long enough for the five-second check of the new Init, but too short for the running
  // ten-second one to come round again, so the total rises from two to three.
  bench.app->advance(5.1);
  EXPECT_EQ(loadedEvents.size(), 3u);
}

}  // namespace
}  // namespace adstest
