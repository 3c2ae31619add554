#pragma once
// The game scene's room manager. This build plays offline only: it is never
// connected, the local client counts as the master, and between rounds it
// runs the next-round countdown that starts the next deal. The connected
// branches are marked below; each does nothing until the room service joins.
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "online/RelayMatch.h"

namespace online {

class RelayManager : public engine::Component {
 public:
  static inline RelayManager* instance = nullptr;
  // Seconds left before the next round, once a second while it is pending.
  static inline engine::Event<int> onRelayNewGameEvent;

  RelayMatch* mGameComp = nullptr;

  int NEW_MATCH_INTERVAL = 15;
  int mNewGameTimer = 15;
  bool mIsPlayingWithAi = false;  // a computer substitute replaced the person
  bool mIsConnected = false;
  bool mGameStarted = false;
  bool mIsDealing = false;
  bool mIsWaitingForDealACK = false;
  bool mIsWaitingForACK = false;
  bool mIsWaitingForNewMatch = false;
  bool mIsRematchRequested = false;

  bool isConnected() const { return mIsConnected; }
  bool isMasterClient() const { return !mIsConnected || mIsMaster; }

  // The next-round countdown: raises onRelayNewGameEvent with 15, 14, ..., 1
  // at one-second steps, then arranges the next round.
  void startNewGameNotice();
  void stopNewGameNotice();
  // Clears the table and deals the next round of the same game.
  void startNewMatch();
  // A new game after a finished one.
  void onNewMatch();

  // --- connected branches: the room service fills these in ----------------
  void init() {}
  void disconnect() {}
  void disconnectFromRelay() {}
  void onAddNewCard(int32_t /*playerID*/, const std::string& /*card*/, int32_t /*fromWhere*/) {}
  void onCardDiscardedByPlayer(int32_t /*playerID*/, const std::string& /*card*/, bool /*isKnocked*/) {}
  void onPass() {}
  void ackTurnOver() {}
  void onDealComplete() {}
  void onKnockByPlayer(int32_t /*playerID*/) {}
  void notifyGameOver() {}
  void onPlayerPause(int32_t /*playerID*/, bool /*isPaused*/) {}
  void askRemTimeFromMaster(int32_t /*playerID*/) {}
  void onTimeOut(int32_t /*seat*/) {}
  void shareCardsOnGameOver(const std::string& /*meldStr*/, bool /*isGin*/, bool /*isBigGin*/) {}
  void invokeProfileDelayed() {}

 protected:
  void awake() override;
  void onDestroy() override;
  // The countdown keeps real time while the application is in the background.
  void onApplicationPause(bool paused) override;

 private:
  void countDown();

  bool mIsMaster = true;
  std::chrono::system_clock::time_point timeBeforePause{};
  bool mPauseRecorded = false;
};

}  // namespace online
