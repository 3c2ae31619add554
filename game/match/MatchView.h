#pragma once
// Everything the player sees or hears of a match, apart from the cards'
// own nodes: the table's counters, buttons and glows, the seat widgets, the
// HUD, sounds, dialogs, screens and scene changes. The game scene implements
// it over its widgets. Every call has a default that does nothing, so the
// base class is the view of a headless table.
#include <functional>
#include <string>

#include "audio/AudioClips.h"
#include "localization/LKeys.h"

namespace rules {
class SeatView;
}

namespace match {

class MatchView {
 public:
  virtual ~MatchView() = default;

  // --- texts
  // The localized text of a key; the key's name without a table.
  virtual std::string localize(localization::LKeys key) { return std::string(localization::keyName(key)); }

  // --- table
  virtual void setBackground(int /*index*/) {}
  virtual void setStockCountText(const std::string& /*text*/) {}
  virtual void showStock(bool /*shown*/) {}
  virtual void showDeckGlow(bool /*shown*/) {}
  virtual void showDiscardPileGlow(bool /*shown*/) {}
  virtual void showKnockButton(bool /*shown*/, const std::string& /*caption*/) {}
  virtual void showPassButton(bool /*shown*/) {}
  virtual void setDeadwoodSum(int /*sum*/) {}
  virtual void showDeadwoodSum(bool /*shown*/) {}
  virtual void showSpreadHint(bool /*shown*/) {}
  // The seat whose turn it is; -1 hides every indicator.
  virtual void showTurnIndicator(int /*seat*/) {}
  virtual void playKnockAnimation() {}
  virtual void showProfileCanvas(bool /*shown*/) {}
  // A status line on a seat's widget ("PASS"), hidden after `seconds`.
  virtual void showSeatStatus(int /*seat*/, const std::string& /*text*/, float /*seconds*/) {}
  // A line near a seat telling what that player just did, hidden after
  // `seconds` or by hideMoveLine; rich text.
  virtual void showMoveLine(int /*seat*/, const std::string& /*text*/, float /*seconds*/) {}
  virtual void hideMoveLine() {}
  virtual void showSortButton(bool /*shown*/) {}
  // A short caption on a seat's widget (the computer opponent's level), in
  // the player's language from now on.
  virtual void showSeatCaption(int /*seat*/, localization::LKeys /*caption*/) {}
  // The seat widget (avatar, name, stake, gin animations); none headless.
  virtual rules::SeatView* seatView(int /*seat*/) { return nullptr; }

  // --- overlays, toasts and dialogs
  virtual void showProgressOverlay(const std::string& /*text*/) {}
  virtual void hideOverlay() {}
  virtual void showToast(const std::string& /*text*/, float /*seconds*/) {}
  virtual void showMessage(const std::string& /*title*/, const std::string& /*text*/, const std::string& /*button*/,
                           std::function<void()> /*onClose*/) {}
  virtual void showChoice(const std::string& /*title*/, const std::string& /*text*/, const std::string& /*yes*/,
                          const std::string& /*no*/, std::function<void()> /*onYes*/, std::function<void()> /*onNo*/) {}

  // Force-closes an open dialog through its cancel path (the room is complete).
  virtual void closeDialogs() {}
  // The invitation to a private table. A desktop has no share sheet: the
  // game's view copies the text to the clipboard and says so in a toast.
  virtual void shareText(const std::string& /*subject*/, const std::string& /*text*/) {}

  // --- sound
  // With `replace` the clip stops the effect that is playing; otherwise it
  // plays once over the others. Always at volume 1.
  virtual void playSound(game::AudioClips /*clip*/, bool /*replace*/) {}

  // --- HUD
  virtual void updateRound(int /*round*/) {}
  virtual void updatePoints(int /*pointsYou*/, int /*pointsOppnt*/) {}
  virtual void updateBetAmount(int /*totalBet*/, bool /*animate*/) {}
  virtual void showChatButton() {}
  virtual void hideChatWindow() {}

  // --- screens and the result panel
  virtual void showGamePlayScreen() {}
  // Shows the game-over screen and, once it is in place (0.3 s), starts the
  // result panel for `round`, which shows the round's outcome. False when
  // there is no panel.
  virtual bool showResultScreen(int /*round*/) { return false; }
  virtual void resetResultItems() {}
  // Game over: the new-game offer, or the notice that the coins do not cover
  // the next stake.
  virtual void showNewGameOffer(bool /*affordable*/) {}

  // --- rewarded video (the advertising manager, MatchViewAds.cpp)
  virtual bool rewardedVideoReady();
  // Plays it; `onCompleted` gets the reward when it was watched to the end.
  virtual void playRewardedVideo(std::function<void(int reward)> onCompleted);

  // --- leaving the table
  virtual void reloadGameScene() {}
  virtual void returnToMainMenu() {}
  // An interstitial advertisement, when one is ready.
  virtual void requestInterstitial();
};

}  // namespace match
