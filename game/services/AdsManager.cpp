/*
 * Requests, shows and settles ads over two networks that share one service client, one picture
 * store and one presenter layer. Init reads the configuration, builds the networks once, starts
 * the search for the service and adds a repeating readiness check; the Request methods then fill
 * the first network's slots, while loadSecondPlacements fills the second's. The Show methods pick
 * a network that is ready, and outcomes come back through the networks' events, which settle the
 * one stored reward callback and request replacements. The Request methods do nothing until Init
 * has built mFirst, so Init has to run before them.
 */
#include "services/AdsManager.h"

#include "ads/AdHttp.h"
#include "ads/AdPresenter.h"
#include "ads/AdServiceClient.h"
#include "ads/CreativePictures.h"
#include "ads/HouseAdNetwork.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "protocol/ads/AdsApi.h"
#include "services/Game.h"

namespace game {

namespace api = protocol::ads;
using ads::AdFormat;
using ads::AdLoadState;
using ads::AdShowResult;

namespace {

constexpr int kAdsSortOrder = 500;
constexpr const char* kVideo = "video";
constexpr const char* kRewardedVideo = "rewardedVideo";

// The publisher part of a first-network unit identifier ("pub/unit").
std::string publisherOf(const std::string& unit) { return unit.substr(0, unit.find('/')); }

}  // namespace

AdsManager::AdsManager() = default;
AdsManager::~AdsManager() = default;

// The reward callback is static and would outlive the manager, so it is cleared by hand along with
// the objects the manager owns.
void AdsManager::destroyInstance() {
  rewardAdCallback = nullptr;
  // The networks hold the presenter and the client; they go first.
  mFirst.reset();
  mSecond.reset();
  // Each user goes before what it was built on: the pictures were given mPictureHttp by reference
  // and the service client mHttp.
  mPictures.reset();
  mService.reset();
  mPictureHttp.reset();
  mHttp.reset();
}

void AdsManager::StartAdManager() {
  if (!adsEnabled) return;
  Init();
  RequestBanner();
  RequestInterstitial();
  RequestAndroidExitInterstitial();
  RequestRewardBasedVideo();
}

// Builds everything on the first Init only; a set mFirst marks that as done, and the Request and
// Show methods test the same pointer before using a network.
void AdsManager::createNetworks() {
  if (mFirst) return;
  mHttp = std::make_unique<ads::AdHttp>(world().mainThread());
  // A client supplied by the platform takes the place of the standard one; either way it talks
  // through mHttp.
  mService =
      platform.makeServiceClient ? platform.makeServiceClient(*mHttp) : std::make_unique<ads::AdServiceClient>(*mHttp);
  // An empty cache folder is passed on empty, since appending "ads" to it would give the relative
  // path "ads" and pictures would be kept there. A folder "cache" becomes "cache/ads".
  mPictureHttp = std::make_unique<ads::AdHttp>(world().mainThread());
  mPictures = std::make_unique<ads::CreativePictures>(
      *mPictureHttp, platform.cacheFolder.empty() ? platform.cacheFolder : platform.cacheFolder / "ads");
  engine::ui::rectOf(node()).stretch();
  // Above every screen and panel of the game, so a full-screen ad covers them
  // all, and below the message dialogs, whose dimming covers the banner too.
  if (node().getComponent<engine::render::Canvas>() == nullptr)
    node().addComponent<engine::render::Canvas>().setSortOrder(kAdsSortOrder);
  engine::Node& layer = node().createChild("AdLayer");
  mPresenter = engine::refTo(layer.addComponent<ads::AdPresenter>());
  ads::HouseAdPlatform house{platform.makeTexture, platform.openAddress};
  mFirst =
      std::make_unique<ads::HouseAdNetwork>(std::string(api::kFirstNetwork), *mService, *mPictures, *mPresenter, house);
  mSecond = std::make_unique<ads::HouseAdNetwork>(std::string(api::kSecondNetwork), *mService, *mPictures, *mPresenter,
                                                  house);
  // A failed load on the second network is only logged; listeners learn of its readiness from
  // CheckForRewardAd.
  mSecond->events.failedToLoad = [](const std::string& placement, const std::string& why) {
    engine::log::message("second ad network: " + placement + " failed to load: " + why);
  };
  mSecond->events.result = [this](const std::string& placement, AdShowResult result) {
    onSecondResult(placement, result);
  };
}

// Asks for the service's address unless one is known or a search is still running. An empty answer
// does not count as known, so the next Init asks again.
void AdsManager::locateService() {
  if (mLocating || (mService->located() && !mService->serviceAddress().empty())) return;
  if (!platform.locateService) {
    mService->setServiceAddress("");
    return;
  }
  // Set before the call, because the answer may arrive while the call is still running and has to
  // find the flag it clears.
  mLocating = true;
  // The answer may come frames later, when the manager may be gone, so the reference is checked
  // before any member is touched.
  platform.locateService([this, alive = engine::refTo(*this)](const std::string& address) {
    if (!alive) return;
    mLocating = false;
    mService->setServiceAddress(address);
  });
}

void AdsManager::Init() {
  if (!adsEnabled) return;
  // Without a configuration source the identifiers stay empty and the reward is 0 coins.
  mConfig = platform.configuration ? platform.configuration() : AdConfiguration{};
  androidBannerID = mConfig.androidBannerID;
  androidInterstitialID = mConfig.androidInterstitialID;
  androidExitInterstitialID = mConfig.androidExitInterstitialID;
  androidRewardID = mConfig.androidRewardID;
  androidNativeAdID = mConfig.androidNativeAdID;
  iosBannerID = mConfig.iosBannerID;
  iosInterstitialID = mConfig.iosInterstitialID;
  iosRewardID = mConfig.iosRewardID;
  iosNativeAdID = mConfig.iosNativeAdID;
  Game::didEncryptAdIDs = mConfig.didEncryptAdIDs;
  createNetworks();
  locateService();
  // A desktop window has nothing to pause while a full-screen ad shows.
  mFirst->initialize(publisherOf(Game::DecryptAdID(androidBannerID)));
  mSecond->initialize(mConfig.secondNetworkGameID);
  loadSecondPlacements();
  // Every initialisation adds one more readiness check.
  invokeRepeating("CheckForRewardAd" + std::to_string(++mChecks), kFirstRewardCheck, kRewardCheckInterval,
                  [this] { CheckForRewardAd(); });
}

// Loads just the placements that are empty or failed, so one that is in any other state is left
// alone. It runs at every Init and after every result of the second network, which refills a
// placement that was used up.
void AdsManager::loadSecondPlacements() {
  for (const char* placement : {kVideo, kRewardedVideo}) {
    const AdLoadState state = mSecond->state(placement);
    if (state == AdLoadState::NotLoaded || state == AdLoadState::Failed) {
      // The placement's name serves as both slot and unit. Comparing with a std::string compares
      // the text rather than two pointers.
      mSecond->load(placement, placement,
                    placement == std::string(kVideo) ? AdFormat::Interstitial : AdFormat::Rewarded);
    }
  }
}

// The banner is requested once per manager: mBannerCreated stays set, so later calls from
// StartAdManager return here.
void AdsManager::RequestBanner() {
  if (!adsEnabled || !mFirst || mBannerCreated) return;
  mBannerCreated = true;
  mFirst->load(kBannerSlot, Game::DecryptAdID(androidBannerID), AdFormat::Banner);
}

void AdsManager::RequestInterstitial() {
  if (!adsEnabled || !mFirst) return;
  mFirst->load(kInterstitialSlot, Game::DecryptAdID(androidInterstitialID), AdFormat::Interstitial);
}

void AdsManager::RequestAndroidExitInterstitial() {
  if (!adsEnabled || !mFirst) return;
  mFirst->load(kExitInterstitialSlot, Game::DecryptAdID(androidExitInterstitialID), AdFormat::Interstitial);
}

// Requests the first network's rewarded video and, on the first call, connects that network's
// events. onFirstClosed calls it again after each video to load the next one.
void AdsManager::RequestRewardBasedVideo() {
  if (!adsEnabled || !mFirst) return;
  mRewardCreated = true;
  mFirst->load(kRewardSlot, Game::DecryptAdID(androidRewardID), AdFormat::Rewarded);
  // The handlers are connected once and serve all slots of the first network, so the banner's
  // automatic showing and the interstitial's reload depend on this method having run too.
  if (rewardBasedEventHandlersSet) return;
  rewardBasedEventHandlersSet = true;
  mFirst->events.loaded = [this](const std::string& slot) { onFirstLoaded(slot); };
  mFirst->events.failedToLoad = [this](const std::string& slot, const std::string& why) { onFirstFailed(slot, why); };
  mFirst->events.rewarded = [this](const std::string& slot) { onFirstRewarded(slot); };
  mFirst->events.closed = [this](const std::string& slot) { onFirstClosed(slot); };
}

void AdsManager::onFirstLoaded(const std::string& slot) {
  if (slot == kRewardSlot) OnRewardAdLoadedEvent.invoke(true);
  // A banner appears as soon as it has loaded unless HideBanner was called last; mBannerWanted
  // starts true, so no ShowBanner call is needed.
  if (slot == kBannerSlot && mBannerWanted) ShowBanner();
}

void AdsManager::onFirstFailed(const std::string& slot, const std::string& why) {
  engine::log::message("first ad network: " + slot + " failed to load: " + why);
  if (slot == kRewardSlot) OnRewardAdLoadedEvent.invoke(false);
}

void AdsManager::onFirstRewarded(const std::string& slot) {
  if (slot != kRewardSlot) return;
  // The payment waits half a second and takes the callback only then, so nothing is paid if it has
  // been settled or cleared meanwhile.
  invoke("HandleRewardBasedVideoRewarded", kRewardDelay, [this] {
    if (!rewardAdCallback) return;
    // The callback is moved out and the field cleared before the call, so that a callback which
    // starts another video does not have its new callback wiped afterwards.
    auto callback = std::move(rewardAdCallback);
    rewardAdCallback = nullptr;
    callback(true, rewardCoins());
  });
}

// Refills a slot once its ad is closed. The exit interstitial is not refilled here; StartAdManager
// requests it.
void AdsManager::onFirstClosed(const std::string& slot) {
  if (slot == kInterstitialSlot) {
    RequestInterstitial();
    return;
  }
  if (slot != kRewardSlot) return;
  invoke("HandleRewardBasedVideoClosed", kRewardDelay, [this] {
    // A callback still stored at this point has not been paid, so the player closed the video
    // early and it gets false with 0 coins.
    if (rewardAdCallback) {
      auto callback = std::move(rewardAdCallback);
      rewardAdCallback = nullptr;
      callback(false, 0);
    }
    RequestRewardBasedVideo();
  });
}

// The second network reports the end of a video in a single result, so the callback is settled
// here without a delay: Finished pays the configured coins, any other result gives false and 0.
void AdsManager::onSecondResult(const std::string& placement, AdShowResult result) {
  if (placement == kRewardedVideo) {
    auto callback = std::move(rewardAdCallback);
    rewardAdCallback = nullptr;
    if (callback) {
      if (result == AdShowResult::Finished) {
        callback(true, rewardCoins());
      } else {
        callback(false, 0);
      }
    }
  }
  loadSecondPlacements();
}

int AdsManager::rewardCoins() const { return mConfig.rewardAdCoins; }

bool AdsManager::firstRewardLoaded() const { return mFirst && mFirst->isReady(kRewardSlot); }

bool AdsManager::secondReady(const char* placement) const { return mSecond && mSecond->isReady(placement); }

// The wish is stored even when there is no banner yet, and onFirstLoaded acts on it later.
void AdsManager::ShowBanner() {
  if (!adsEnabled) return;
  mBannerWanted = true;
  if (!mBannerCreated || !mFirst) return;
  mFirst->show(kBannerSlot);
  mShowingBannerAd = true;
}

void AdsManager::HideBanner() {
  if (!adsEnabled) return;
  // Clearing the wish also keeps a banner that is still loading from appearing when it arrives.
  mBannerWanted = false;
  if (!mBannerCreated || !mFirst) return;
  mFirst->hide(kBannerSlot);
  mShowingBannerAd = false;
}

void AdsManager::ShowInterstitial(bool force) {
  if (!adsEnabled || !mFirst) return;
  // A forced interstitial uses the second network alone and shows nothing if that one is not
  // ready.
  if (force) {
    if (secondReady(kVideo)) mSecond->show(kVideo);
    return;
  }
  // The preferred network is tried first, then whichever is ready. With priority 0, a second
  // network that is not ready and a first that is, the third branch shows the first. A priority
  // other than 0 or 1 tries the first network, then the second.
  if (Game::adnetPriority == 1 && mFirst->isReady(kInterstitialSlot)) {
    mFirst->show(kInterstitialSlot);
  } else if (Game::adnetPriority == 0 && secondReady(kVideo)) {
    mSecond->show(kVideo);
  } else if (mFirst->isReady(kInterstitialSlot)) {
    mFirst->show(kInterstitialSlot);
  } else if (secondReady(kVideo)) {
    mSecond->show(kVideo);
  }
}

// Ignores the priority: the exit slot of the first network comes first, the second network's video
// is the fallback.
void AdsManager::ShowAndroidExitInterstitial() {
  if (!adsEnabled || !mFirst) return;
  if (mFirst->isReady(kExitInterstitialSlot)) {
    mFirst->show(kExitInterstitialSlot);
  } else if (secondReady(kVideo)) {
    mSecond->show(kVideo);
  }
}

bool AdsManager::rewardVideoReady() const {
  if (!adsEnabled || !mRewardCreated) return false;
  return firstRewardLoaded() || secondReady(kRewardedVideo);
}

// Stores the callback, replacing an earlier one, before showing anything, because the result
// handlers look for it there. The networks are chosen as in ShowInterstitial; if neither is ready,
// listeners are told that no video is available.
void AdsManager::ShowRewardVideo(RewardAdCallback callback) {
  if (!adsEnabled) return;
  rewardAdCallback = std::move(callback);
  if (Game::adnetPriority == 1 && firstRewardLoaded()) {
    mFirst->show(kRewardSlot);
  } else if (Game::adnetPriority == 0 && secondReady(kRewardedVideo)) {
    mSecond->show(kRewardedVideo);
  } else if (firstRewardLoaded()) {
    mFirst->show(kRewardSlot);
  } else if (secondReady(kRewardedVideo)) {
    mSecond->show(kRewardedVideo);
  } else {
    OnRewardAdLoadedEvent.invoke(false);
  }
}

// Announces the current state on every run, changed or not: 5 seconds after an Init, then at 15,
// 25 and so on.
void AdsManager::CheckForRewardAd() {
  if (!adsEnabled) return;
  OnRewardAdLoadedEvent.invoke(firstRewardLoaded() || secondReady(kRewardedVideo));
}

}  // namespace game
