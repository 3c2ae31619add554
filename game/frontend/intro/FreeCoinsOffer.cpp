/*
 * Drives the free-coins button and pays out rewarded videos. Readiness arrives by two routes, the
 * subscribed event and refresh(), and both end in play(), which records the sequence that update()
 * then animates. A tap shows the video; its completion callback opens a dialog, and only that
 * dialog's callback adds the coins. The offer made away from the menu button shares this last
 * step.
 */
#include "frontend/intro/FreeCoinsOffer.h"

#include <cmath>

#include "audio/AudioClips.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "frontend/ui/DialogBox.h"
#include "frontend/ui/UISound.h"
#include "localization/LKeys.h"
#include "services/AdsManager.h"
#include "services/Game.h"
#include "services/PlayerProfile.h"
#include "services/UIStates.h"

namespace game::frontend {

using localization::LKeys;

namespace {
std::string loc(LKeys key) { return Game::GetLocTxt(key); }
}  // namespace

void FreeCoinsOffer::onEnable() {
  if (!mSubscribed) {
    mLoadedToken = AdsManager::OnRewardAdLoadedEvent.subscribe([this](bool loaded) {
      // Only the main menu follows the readiness.
      if (Game::uiScreen != UIScreens::MainMenuScreen) return;
      play(loaded ? kFreeChips : kDisableFreeChips);
    });
    mSubscribed = true;
  }
  // Readiness may have changed while no subscription was held, so the state is read directly
  // instead of waiting for the next event.
  refresh();
}

void FreeCoinsOffer::onDisable() {
  if (mSubscribed) AdsManager::OnRewardAdLoadedEvent.unsubscribe(mLoadedToken);
  mSubscribed = false;
}

void FreeCoinsOffer::refresh() {
  const bool ready = AdsManager::instance != nullptr && AdsManager::instance->rewardVideoReady();
  play(ready ? kFreeChips : kDisableFreeChips);
}

void FreeCoinsOffer::play(const char* sequence) {
  mSequence = sequence;
  const bool free = mSequence == kFreeChips;
  if (disabledLook) disabledLook->setActive(!free);
  // update() stops pulsing once the sequence changes, so a scale left in mid-pulse, say 1.04, has
  // to be put back to 1 here.
  if (animated && !free) animated->setLocalScale({1, 1, 1});
}

void FreeCoinsOffer::update() {
  if (mSequence != kFreeChips || !animated) return;
  // A gentle pulse, once a second and a half.
  mPhase = std::fmod(mPhase + time().deltaTimePrecise(), 1.5);
  // The scale swings between 0.94 and 1.06: at a phase of 0.375 the sine is 1 and s is 1.06, at
  // 1.125 it is -1 and s is 0.94.
  const float s = 1.0f + 0.06f * static_cast<float>(std::sin(mPhase / 1.5 * 2 * 3.14159265));
  animated->setLocalScale({s, s, 1});
}

void FreeCoinsOffer::ShowRewardAd() {
  playUISound(AudioClips::ButtonTap);
  AdsManager* ads = AdsManager::instance;
  if (ads == nullptr || !ads->rewardVideoReady()) {
    play(kDisableFreeChips);
    DialogBox::ShowToastMessage(loc(LKeys::NOADSTOSHOW), kNoVideoToastTime);
    return;
  }
  // The component may be gone when the video ends, so the callback holds a reference it can test;
  // a completed video is rewarded either way.
  ads->ShowRewardVideo([self = engine::refTo(*this)](bool completed, int reward) {
    if (completed) grantRewardVideoCoins(reward);
    if (self) self->refresh();
  });
}

void grantRewardVideoCoins(int reward) {
  DialogBox::Show(loc(LKeys::FREECOINS), loc(LKeys::YOUGOT) + " " + std::to_string(reward) + " " + loc(LKeys::COINS),
                  loc(LKeys::OK), [reward](bool, bool) { PlayerProfile::AddCoins(reward); });
}

void offerRewardVideoForCoins() {
  AdsManager* ads = AdsManager::instance;
  if (ads == nullptr || !ads->rewardVideoReady()) return;
  DialogBox::Show(
      loc(LKeys::FREECOINS), loc(LKeys::CHANCETOEARNCOINS), loc(LKeys::GET), loc(LKeys::LATER),
      [](bool get, bool) {
        if (!get || AdsManager::instance == nullptr) return;
        AdsManager::instance->ShowRewardVideo([](bool completed, int reward) {
          if (completed) grantRewardVideoCoins(reward);
        });
      },
      false, false, false);
}

}  // namespace game::frontend
