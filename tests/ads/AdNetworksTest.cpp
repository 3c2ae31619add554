// The two ad network clients against a real ginrummy-server: load states,
// interstitials with their close countdown, rewarded videos closed early or
// watched to the end, clicks, and what happens without an ad service.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ads/AdHttp.h"
#include "ads/AdPresenter.h"
#include "ads/AdServiceClient.h"
#include "ads/CreativePictures.h"
#include "ads/HouseAdNetwork.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "tests/ads/AdTestBench.h"

namespace adstest {
namespace {

using ads::AdFormat;
using ads::AdLoadState;
using ads::AdShowResult;

// Both networks share one service client, picture cache and presenter, as two clients inside one
// game would. Their events are written as text lines into one list, for example "first loaded
// full", so a test can look for an exact line.
class AdNetworks : public ::testing::Test {
 protected:
  AdNetworks() {
    presenter = &bench.app->world().createNode("Ads").addComponent<ads::AdPresenter>();
    ads::HouseAdPlatform platform;
    platform.makeTexture = [this](SDL_Surface& pixels) { return bench.app->renderer().createTexture(&pixels); };
    platform.openAddress = [this](const std::string& address) { opened.push_back(address); };
    first = std::make_unique<ads::HouseAdNetwork>("first", service, pictures, *presenter, platform);
    second = std::make_unique<ads::HouseAdNetwork>("second", service, pictures, *presenter, platform);
    // The handlers capture the network pointer by value, because the loop variable is gone by the
    // time an event arrives.
    for (auto* network : {first.get(), second.get()}) {
      network->events.loaded = [this, network](const std::string& slot) {
        heard.push_back(network->name() + " loaded " + slot);
      };
      network->events.failedToLoad = [this, network](const std::string& slot, const std::string&) {
        heard.push_back(network->name() + " failed " + slot);
      };
      network->events.rewarded = [this, network](const std::string& slot) {
        heard.push_back(network->name() + " rewarded " + slot);
      };
      network->events.closed = [this, network](const std::string& slot) {
        heard.push_back(network->name() + " closed " + slot);
      };
      network->events.result = [this, network](const std::string& slot, AdShowResult result) {
        heard.push_back(network->name() + " result " + slot + " " +
                        (result == AdShowResult::Finished  ? "finished"
                         : result == AdShowResult::Skipped ? "skipped"
                                                           : "failed"));
      };
    }
    // The units of the second network are catalogued with the game's identifier in front, as
    // "game7/video", but loaded as plain "video". Those of the first network are loaded by their
    // full name, "pub/full".
    first->initialize("pub");
    second->initialize("game7");
  }

  bool heardOf(const std::string& line) const { return std::find(heard.begin(), heard.end(), line) != heard.end(); }
  // Runs frames until the slot has an outcome, and returns false when the bench's ten seconds pass
  // first. A failed load also counts as settled, so callers check which state was reached.
  bool settled(ads::HouseAdNetwork& network, const std::string& slot) {
    return bench.runUntil([&] {
      const auto state = network.state(slot);
      return state == AdLoadState::Loaded || state == AdLoadState::Failed;
    });
  }
  // Runs the operator's command inside this process on the server's data folder. Output that is
  // not JSON gives a discarded value instead of an exception.
  nlohmann::json stats() {
    std::ostringstream out, err;
    server::app::runAdminCommand({"--data-dir", bench.data.path().string(), "ads", "stats"}, out, err);
    return nlohmann::json::parse(out.str(), nullptr, false);
  }

  // The members are declared in order of dependence: the HTTP client needs the bench's window, the
  // service and pictures need the HTTP client, and the networks need them all. Destruction runs
  // the other way, so the networks go before what they refer to.
  AdTestBench bench;
  ads::AdHttp http{bench.app->world().mainThread()};
  ads::AdServiceClient service{http};
  ads::CreativePictures pictures{http, bench.data.path() / "cache" / "ads"};
  ads::AdPresenter* presenter = nullptr;
  std::unique_ptr<ads::HouseAdNetwork> first, second;
  std::vector<std::string> heard;
  std::vector<std::string> opened;
};

TEST_F(AdNetworks, EachSlotLoadsOnItsOwnAndUnknownUnitsFail) {
  bench.addCatalogue(true, true);
  service.setServiceAddress(bench.address());
  struct Case {
    ads::HouseAdNetwork* network;
    std::string slot, unit;
    AdFormat format;
    AdLoadState expected;
  };
  // The last case asks the second network for a unit that exists, but on the first network, and
  // must fail like an unknown one.
  const std::vector<Case> cases = {
      {first.get(), "banner", "pub/banner", AdFormat::Banner, AdLoadState::Loaded},
      {first.get(), "full", "pub/full", AdFormat::Interstitial, AdLoadState::Loaded},
      {first.get(), "reward", "pub/reward", AdFormat::Rewarded, AdLoadState::Loaded},
      {first.get(), "nobody", "pub/nobody", AdFormat::Interstitial, AdLoadState::Failed},
      {first.get(), "empty", "", AdFormat::Interstitial, AdLoadState::Failed},
      {second.get(), "video", "video", AdFormat::Interstitial, AdLoadState::Loaded},
      {second.get(), "rewardedVideo", "rewardedVideo", AdFormat::Rewarded, AdLoadState::Loaded},
      {second.get(), "first's", "pub/full", AdFormat::Interstitial, AdLoadState::Failed},
  };
  // All loads are started before any is waited for, so the slots are in progress side by side.
  for (const Case& c : cases) c.network->load(c.slot, c.unit, c.format);
  for (const Case& c : cases) EXPECT_NE(c.network->state(c.slot), AdLoadState::NotLoaded) << c.slot;
  for (const Case& c : cases) {
    ASSERT_TRUE(settled(*c.network, c.slot)) << c.slot;
    EXPECT_EQ(c.network->state(c.slot), c.expected) << c.slot;
    const std::string event =
        c.network->name() + (c.expected == AdLoadState::Loaded ? " loaded " : " failed ") + c.slot;
    EXPECT_TRUE(heardOf(event)) << event;
  }
  // Same slot name, different networks: independent.
  EXPECT_EQ(first->state("video"), AdLoadState::NotLoaded);
  // The pictures were kept in the cache for the next time.
  EXPECT_FALSE(std::filesystem::is_empty(bench.data.path() / "cache" / "ads"));
}

TEST_F(AdNetworks, AnInterstitialClosesAfterItsCountdownAndAClickOpensItsWebAddress) {
  bench.addCatalogue(true, false);
  service.setServiceAddress(bench.address());
  first->load("full", "pub/full", AdFormat::Interstitial);
  ASSERT_TRUE(settled(*first, "full"));
  ASSERT_TRUE(first->show("full"));
  EXPECT_FALSE(first->show("full")) << "one showing at a time";
  EXPECT_EQ(first->state("full"), AdLoadState::Showing);
  EXPECT_TRUE(presenter->showingFullScreen());
  EXPECT_FALSE(presenter->closeButtonShown());
  // The close button must be missing after 1.0 s and present after another 2.2 s, so the countdown
  // has to end between 1.0 and 3.2 s of game time.
  bench.runFor(1.0);
  presenter->pressClose();  // not there yet
  EXPECT_TRUE(presenter->showingFullScreen());
  // The picture takes clicks while the countdown still runs, and the click leaves the ad open.
  presenter->pressPicture();
  bench.runFor(2.2);
  EXPECT_TRUE(presenter->closeButtonShown());
  presenter->pressClose();
  EXPECT_FALSE(presenter->showingFullScreen());
  // No frame runs between the press and this check, so closing has to raise its event at once.
  EXPECT_TRUE(heardOf("first closed full"));
  EXPECT_EQ(first->state("full"), AdLoadState::NotLoaded);
  EXPECT_EQ(opened, std::vector<std::string>{"https://ginrummy.example.org/wheel"});
  // The click and the impression travel to the server over HTTP, so the figures are polled for up
  // to five seconds. One row is expected although three creatives are catalogued, since one was
  // shown.
  ASSERT_TRUE(bench.runUntil([&] { return stats().size() == 1 && stats()[0]["clicks"] == 1; }, 5s)) << stats();
  EXPECT_EQ(stats()[0]["impressions"], 1);
}

TEST_F(AdNetworks, ARewardedVideoPaysOnlyWhenWatchedToItsEnd) {
  bench.addCatalogue(true, true);
  service.setServiceAddress(bench.address());
  for (auto* network : {first.get(), second.get()}) {
    const std::string slot = network == first.get() ? "reward" : "rewardedVideo";
    const std::string unit = network == first.get() ? "pub/reward" : "rewardedVideo";
    SCOPED_TRACE(network->name());
    // Closed early: no reward.
    network->load(slot, unit, AdFormat::Rewarded);
    ASSERT_TRUE(settled(*network, slot));
    ASSERT_TRUE(network->show(slot));
    EXPECT_TRUE(presenter->closeButtonShown()) << "a video can be closed at once";
    // 0.4 s is 24 frames of a video of 1000 ms, which leaves about 0.6 s on the countdown.
    bench.runFor(0.4);
    EXPECT_GT(presenter->countdownLeft(), 0.4);
    presenter->pressClose();
    // These frames give a wrongly sent reward time to arrive before its absence is checked.
    bench.runFor(0.2);
    EXPECT_FALSE(heardOf(network->name() + " rewarded " + slot));
    EXPECT_TRUE(heardOf(network->name() + " closed " + slot));
    EXPECT_TRUE(heardOf(network->name() + " result " + slot + " skipped"));

    // Watched to the end: rewarded once the service took the completion.
    heard.clear();
    // The slot is loaded again because a showing uses up its ad. The event list was emptied first,
    // so the lines found below can't come from the video closed early.
    network->load(slot, unit, AdFormat::Rewarded);
    ASSERT_TRUE(settled(*network, slot));
    ASSERT_TRUE(network->show(slot));
    ASSERT_TRUE(bench.runUntil([&] { return presenter->countdownLeft() == 0; }));
    // The end of the countdown is not yet the end of the showing: the completion still has to
    // reach the service. The reward is checked without further frames, so it must have been raised
    // by the time the button is there.
    ASSERT_TRUE(bench.runUntil([&] { return presenter->closeButtonShown(); }));
    EXPECT_TRUE(heardOf(network->name() + " rewarded " + slot));
    presenter->pressClose();
    EXPECT_TRUE(heardOf(network->name() + " result " + slot + " finished"));
    heard.clear();
  }
  // One row for the rewarded creative of each network. Both were started twice, once closed early
  // and once watched through, hence two views but one completion and one redemption.
  const auto rows = stats();
  ASSERT_EQ(rows.size(), 2u) << rows;
  for (const auto& row : rows) {
    EXPECT_EQ(row["views"], 2);
    EXPECT_EQ(row["completions"], 1);
    EXPECT_EQ(row["redemptions"], 1);
  }
}

TEST_F(AdNetworks, WithoutAnAdServiceNothingLoads) {
  bench.addCatalogue(true, true);
  // An empty address stands for no service at all, and port 1 on loopback for one that doesn't
  // answer.
  for (const std::string& where : {std::string(""), std::string("http://127.0.0.1:1")}) {
    SCOPED_TRACE(where);
    // A client of its own for each round, since the load below has to start while no address has
    // been set.
    ads::AdServiceClient nowhere{http};
    ads::HouseAdNetwork network("first", nowhere, pictures, *presenter, {});
    network.initialize("pub");
    network.load("full", "pub/full", AdFormat::Interstitial);
    EXPECT_EQ(network.state("full"), AdLoadState::Loading) << "waits for the service's address";
    nowhere.setServiceAddress(where);
    ASSERT_TRUE(settled(network, "full"));
    EXPECT_EQ(network.state("full"), AdLoadState::Failed);
    EXPECT_FALSE(network.show("full"));
  }
}

}  // namespace
}  // namespace adstest
