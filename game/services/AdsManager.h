#pragma once
// The long-lived manager of advertising: the bottom banner, full-screen
// interstitials and rewarded videos that pay free coins.
//
// The desktop offline edition shows no advertising: `adsEnabled` is false,
// so every request and show returns at once, no ad exists, no rewarded video
// is ever ready and no callback is called. The ad networks come with the
// advertising issue.
#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"

namespace game {

class AdsManager : public engine::Singleton<AdsManager> {
 public:
  using RewardAdCallback = std::function<void(bool completed, int reward)>;

  // Whether a rewarded video can be shown.
  static inline engine::Event<bool> OnRewardAdLoadedEvent;
  // The callback of the rewarded video being shown; at most one.
  static inline RewardAdCallback rewardAdCallback;

  // No ad network in this edition, so never switched on.
  bool adsEnabled = false;

  // Called each time the main menu shows.
  void StartAdManager();
  void ShowBanner();
  void HideBanner();
  void ShowInterstitial(bool force);
  void ShowAndroidExitInterstitial();
  void ShowRewardVideo(RewardAdCallback callback);

  bool rewardVideoReady() const { return false; }
  bool showingBannerAd() const { return false; }

 protected:
  void destroyInstance() override { rewardAdCallback = nullptr; }
};

}  // namespace game
