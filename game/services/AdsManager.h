#pragma once
// The long-lived manager of advertising: the bottom banner, full-screen
// interstitials (after games, when leaving a game, when quitting) and
// rewarded videos that pay free coins, through two ad networks. The first
// network serves banners, interstitials and rewarded videos; the second
// interstitials and rewarded videos, and is the fallback or, by the title
// data "adnetpriority" (Game::adnetPriority), the first choice.
//
// The networks are our own (ads/HouseAdNetwork.h), served by the ad service
// of ginrummy-server; the program tells the manager where that is, how the
// ads' pictures become textures and how addresses open (`platform`). With
// no ad service reachable nothing loads, nothing is ready and no callback
// is called. With `adsEnabled` false every request and show returns at once.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Singleton.h"
#include "engine/render/Texture.h"

struct SDL_Surface;

namespace ads {
class AdHttp;
class AdPresenter;
class AdServiceClient;
class CreativePictures;
class HouseAdNetwork;
enum class AdShowResult;
}  // namespace ads

namespace game {

// The configuration asset's advertising fields.
struct AdConfiguration {
  std::string androidBannerID, androidInterstitialID, androidExitInterstitialID, androidRewardID, androidNativeAdID;
  std::string iosBannerID, iosInterstitialID, iosRewardID, iosNativeAdID;
  std::string secondNetworkGameID;  // the second network's game identifier for Android
  int rewardAdCoins = 0;
  bool didEncryptAdIDs = false;
};

struct AdsPlatform {
  std::function<AdConfiguration()> configuration;
  // Finds the ad service and answers with its address ("http://HOST:PORT"),
  // or with nothing when none can be reached; may answer during a later frame.
  std::function<void(std::function<void(const std::string& address)> found)> locateService;
  std::function<engine::render::TexturePtr(SDL_Surface& pixels)> makeTexture;
  std::function<void(const std::string& address)> openAddress;
  std::filesystem::path cacheFolder;  // downloaded pictures; nothing kept when empty
  // Stands in for the ad service client (tests: a client that misbehaves).
  std::function<std::unique_ptr<ads::AdServiceClient>(ads::AdHttp& http)> makeServiceClient;
};

class AdsManager : public engine::Singleton<AdsManager> {
 public:
  using RewardAdCallback = std::function<void(bool completed, int reward)>;

  // Whether a rewarded video can be shown.
  static inline engine::Event<bool> OnRewardAdLoadedEvent;
  // The callback of the rewarded video being shown; at most one.
  static inline RewardAdCallback rewardAdCallback;
  // Set by the program before the manager starts.
  static inline AdsPlatform platform;

  static constexpr double kRewardDelay = 0.5;
  static constexpr double kFirstRewardCheck = 5.0;
  static constexpr double kRewardCheckInterval = 10.0;

  bool adsEnabled = true;

  // The unit identifiers as the configuration holds them (possibly enciphered).
  std::string androidBannerID, androidInterstitialID, androidExitInterstitialID, androidRewardID, androidNativeAdID;
  std::string iosBannerID, iosInterstitialID, iosRewardID, iosNativeAdID;
  bool rewardBasedEventHandlersSet = false;

  AdsManager();
  ~AdsManager() override;

  // Called each time the main menu shows: Init, then the banner, the
  // interstitial, the exit interstitial and a rewarded video are requested.
  void StartAdManager();
  void Init();
  void RequestBanner();
  void RequestInterstitial();
  void RequestAndroidExitInterstitial();
  void RequestRewardBasedVideo();

  void ShowBanner();
  void HideBanner();
  void ShowInterstitial(bool force);
  void ShowAndroidExitInterstitial();
  void ShowRewardVideo(RewardAdCallback callback);
  void CheckForRewardAd();

  bool rewardVideoReady() const;
  bool showingBannerAd() const { return mShowingBannerAd; }

  // What stands behind the manager, for tests and the screenshots; null
  // before the first StartAdManager (and always with ads disabled).
  ads::HouseAdNetwork* firstNetwork() const { return mFirst.get(); }
  ads::HouseAdNetwork* secondNetwork() const { return mSecond.get(); }
  ads::AdPresenter* presenter() const { return mPresenter.get(); }

  // Slots of the networks.
  static constexpr const char* kBannerSlot = "bannerView";
  static constexpr const char* kInterstitialSlot = "interstitial";
  static constexpr const char* kExitInterstitialSlot = "exitInterstitialAndroid";
  static constexpr const char* kRewardSlot = "rewardBasedVideo";

 protected:
  void destroyInstance() override;

 private:
  void createNetworks();
  void locateService();
  int rewardCoins() const;
  void onFirstLoaded(const std::string& slot);
  void onFirstFailed(const std::string& slot, const std::string& why);
  void onFirstRewarded(const std::string& slot);
  void onFirstClosed(const std::string& slot);
  void onSecondResult(const std::string& placement, ads::AdShowResult result);
  void loadSecondPlacements();
  bool firstRewardLoaded() const;
  bool secondReady(const char* placement) const;

  AdConfiguration mConfig;
  // The service's calls apart from the pictures, so that an impression or a
  // completion never waits behind a download.
  std::unique_ptr<ads::AdHttp> mHttp;
  std::unique_ptr<ads::AdHttp> mPictureHttp;
  std::unique_ptr<ads::AdServiceClient> mService;
  std::unique_ptr<ads::CreativePictures> mPictures;
  engine::Ref<ads::AdPresenter> mPresenter;
  std::unique_ptr<ads::HouseAdNetwork> mFirst;
  std::unique_ptr<ads::HouseAdNetwork> mSecond;
  bool mBannerCreated = false;
  bool mBannerWanted = true;
  bool mShowingBannerAd = false;
  bool mRewardCreated = false;
  bool mLocating = false;
  int mChecks = 0;
};

}  // namespace game
