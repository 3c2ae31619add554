#pragma once
// What the room manager asks of the match controller. The controller
// implements it, so the online layer never includes the match layer.
#include <cstdint>
#include <string>
#include <vector>

namespace online {

// A room player as the table seats it.
struct SeatedPlayer {
  std::int32_t actor = 0;
  std::string nickname;
  int bet = 100;
  bool isRealPlayer = true;
};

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

  // --- connection and rooms (every one has a default that does nothing, so
  // a table that never goes online needs none of them)
  // The room service cannot be reached, or the connection failed.
  virtual void onConnectionLost() {}
  virtual void onJoinPrivateRoomFailed() {}
  // The private table exists; its code is shown and shared.
  virtual void onPrivateRoomCreated(const std::string& /*code*/) {}
  // The room is complete: an open dialog closes, the overlay goes.
  virtual void onPrepareForPlay() {}
  // The room's players in seat order, the local player first.
  virtual void updateJoinedPlayers(const std::vector<SeatedPlayer>& /*seats*/) {}
  // Nobody came, or the room emptied before the start: the computer plays
  // the other seat of an offline table.
  virtual void playWithSubstitute() {}
  virtual void hideOverlay() {}
};

}  // namespace online
