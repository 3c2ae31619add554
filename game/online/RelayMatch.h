#pragma once
// What the room manager asks of the match controller. The controller
// implements it, so the online layer never includes the match layer.

namespace online {

class RelayMatch {
 public:
  virtual ~RelayMatch() = default;

  virtual void resetForNewRound() = 0;
  virtual void showGamePlayScreen() = 0;
  // Every seat's profile is shown again.
  virtual void updateProfiles() = 0;
  virtual void onDeal(bool isNextMatch) = 0;
  virtual void resetResultScreen() = 0;
  // The waiting overlay between rounds, after a fresh table.
  virtual void onRematchRequested() = 0;
  // The new-game choice after a finished game.
  virtual void onNewGame() = 0;
};

}  // namespace online
