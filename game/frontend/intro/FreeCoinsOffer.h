#pragma once
// The main menu's free coins by video (`ShowRewardAd`): a button whose
// animation loops "FreeChips" while a rewarded video is ready and shows
// "DisableFreeChips" otherwise, following the advertising manager's
// readiness event while the main menu is up. A watched video shows
// `FREECOINS` with `YOUGOT` <reward> `COINS`; its `OK` adds the reward once.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace game::frontend {

class FreeCoinsOffer : public engine::Component {
 public:
  static constexpr const char* kFreeChips = "FreeChips";
  static constexpr const char* kDisableFreeChips = "DisableFreeChips";
  static constexpr float kNoVideoToastTime = 2.0f;

  // What the animation plays on, and the look laid over it while disabled;
  // set in the scene.
  engine::Ref<engine::Node> animated;
  engine::Ref<engine::Node> disabledLook;

  void ShowRewardAd();
  // The sequence from the rewarded video's state.
  void refresh();
  const std::string& sequence() const { return mSequence; }

 protected:
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  void play(const char* sequence);

  engine::EventToken mLoadedToken;
  bool mSubscribed = false;
  std::string mSequence = kDisableFreeChips;
  double mPhase = 0;
};

// After the wheel's not-enough-coins dialog: with a rewarded video ready,
// `FREECOINS` / `CHANCETOEARNCOINS` offers it with `GET` and `LATER`; a
// watched one is granted as on the main menu. Nothing without a video.
void offerRewardVideoForCoins();
// A finished rewarded video's `FREECOINS` dialog; its `OK` adds the reward.
void grantRewardVideoCoins(int reward);

}  // namespace game::frontend
