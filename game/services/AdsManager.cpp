#include "services/AdsManager.h"

namespace game {

// No ad network stands behind these in this edition: nothing is requested,
// nothing is shown and no callback is stored or called.
void AdsManager::StartAdManager() {}
void AdsManager::ShowBanner() {}
void AdsManager::HideBanner() {}
void AdsManager::ShowInterstitial(bool /*force*/) {}
void AdsManager::ShowAndroidExitInterstitial() {}
void AdsManager::ShowRewardVideo(RewardAdCallback /*callback*/) {}

}  // namespace game
