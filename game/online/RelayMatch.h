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

  // --- the match (Sequences of a deal, a turn, a knock and a round end)
  // Actor numbers by seat, the local player first.
  virtual std::vector<std::int32_t> seatIds() const { return {}; }
  // The seat whose turn it is, -1 before the first turn of a round.
  virtual int currentSeat() const { return -1; }
  // The round's number, counted from 1.
  virtual int roundNumber() const { return 0; }
  // The shuffled stock in deck order, 52 card texts.
  virtual std::vector<std::string> deckOrder() const { return {}; }
  // The master's deck arrived: the stock takes its order and a first deal begins.
  virtual void updateDeck(const std::vector<std::string>& /*cards*/) {}
  virtual void setTurn(std::int32_t /*playerID*/) {}
  // The next round's deck: the stock takes its order, the profiles show
  // again and the round is dealt.
  virtual void updateNextRoundDeck(const std::vector<std::string>& /*cards*/) {}
  // The peer's moves; false when the round refused them.
  virtual bool onAddNewCardToPlayer(std::int32_t /*playerID*/, const std::string& /*card*/, std::int32_t /*from*/) {
    return false;
  }
  virtual bool dropACard(std::int32_t /*playerID*/, const std::string& /*card*/) { return false; }
  virtual bool onKnockByPlayer(std::int32_t /*playerID*/) { return false; }
  virtual bool onPassByOpponent() { return false; }
  // The round has ended on this table, or a knock waits for its discard:
  // no acknowledgement of a turn counts then.
  virtual bool isRoundEnding() const { return false; }
  // The end of the round was announced: this side sends its hand.
  virtual void onGameCompleted() {}
  // The peer's hand arrived.
  virtual void onGameOver(const std::string& /*playerCards*/, bool /*isOppntGin*/, bool /*isOppntBigGin*/) {}
  // --- after a game, turn timeouts, backgrounds and departures
  // The game's stake is in and its pot not yet paid, refunded or lost.
  virtual bool isGameInPlay() const { return false; }
  // The last round is scored and ends the game by the totals, whether or
  // not this table has shown it yet.
  virtual bool isGameDecided() const { return false; }
  // The game on this table is over and settled.
  virtual bool isGameSettled() const { return false; }
  virtual void setGameOver(bool /*over*/) {}
  // Round counter and points back to 0 for a new game at the same table.
  virtual void resetForReMatch() {}
  virtual void TriggerPlayGameAchievements() {}
  // The rematch question from `fromPlayerId`; its answer reaches the room manager.
  virtual void showFriendsChallenge(std::int32_t /*fromPlayerId*/, const std::string& /*playerName*/) {}
  // Nobody is left to play a rematch with: the dialog, then the menu.
  virtual void onAllFriendsDeclinedChallenge() {}
  // This player declined a rematch: a moment of waiting, then the menu.
  virtual void onDeclinedRematch() {}
  virtual void returnToMainMenu() {}
  // The other player left while the cards were dealt: the own stake back.
  virtual void onPlayerLeftWhileDealing() {}
  // The other player left during the game: the pot is won.
  virtual void onPlayerDisconnected(std::int32_t /*playerID*/) {}
  // This player leaves a match in progress by its own hand.
  virtual void onLeavingMatch() {}
  // The master decided that `playerID` ran out of time.
  virtual void onTimeoutByOtherPlayer(std::int32_t /*playerID*/) {}
  // The master decided that the local player ran out of time.
  virtual void onMyTimeout() {}
  // The master stopped the turn of `playerID`, who ran out of time ("stopTimer").
  virtual void onTimerStoppedByMaster(std::int32_t /*playerID*/) {}
  // Whether `playerID`'s turn ran out on this table.
  virtual bool hasTimedOut(std::int32_t /*playerID*/) const { return false; }
  virtual void onOtherPlayerPaused(std::int32_t /*playerID*/, bool /*isPaused*/) {}
  // The elapsed time of the running turn, for a player back from the background.
  virtual float elapsedTurnTime() const { return 0.0f; }
  virtual std::int32_t timeOutCountOf(std::int32_t /*playerID*/) const { return 0; }
  // The master's elapsed time of the turn of `turnPlayerID`.
  virtual void onRecvRemainingTime(float /*elapsed*/, std::int32_t /*turnPlayerID*/, std::int32_t /*timeOutCount*/) {}
  // The room service dropped this application after too long in the background.
  virtual void onBackgroundTimeout() {}
  virtual void updateOtherPlayerInfo(std::int32_t /*playerID*/, const std::string& /*name*/,
                                     const std::string& /*avatarUrl*/, std::int32_t /*betAmount*/,
                                     const std::string& /*backendid*/) {}
};

}  // namespace online
