// The table's rewarded video and interstitial, from the advertising manager.
#include "match/MatchView.h"
#include "services/AdsManager.h"

namespace match {

// With no advertising manager the answer is false, so a headless table never has a video to offer.
bool MatchView::rewardedVideoReady() {
  return game::AdsManager::instance != nullptr && game::AdsManager::instance->rewardVideoReady();
}

// Without an advertising manager this returns at once and `onCompleted` is never called, so no
// caller may wait for it.
void MatchView::playRewardedVideo(std::function<void(int reward)> onCompleted) {
  if (game::AdsManager::instance == nullptr) return;
  game::AdsManager::instance->ShowRewardVideo([onCompleted = std::move(onCompleted)](bool completed, int reward) {
    // A video that was not completed ends here silently.
    if (completed && onCompleted) onCompleted(reward);
  });
}

void MatchView::requestInterstitial() {
  if (game::AdsManager::instance != nullptr) game::AdsManager::instance->ShowInterstitial(false);
}

}  // namespace match
