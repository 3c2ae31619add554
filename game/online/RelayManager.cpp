#include "online/RelayManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "services/GameConsts.h"

namespace online {

void RelayManager::awake() {
  instance = this;
  mNewGameTimer = NEW_MATCH_INTERVAL;
  invokeRepeating("ping", 1.0, 5.0, [this] {
    if (mClient && mClient->isConnected() && onRelayPingBroadcastEvent.subscriberCount() > 0)
      onRelayPingBroadcastEvent.invoke(mClient->roundTripTime());
  });
}

void RelayManager::onDestroy() {
  // A newer manager may already have registered itself, and its pointer must survive this one's
  // end.
  if (instance == this) instance = nullptr;
  if (mClient && mClient->isConnected()) mClient->disconnect();
}

void RelayManager::startNewGameNotice() {
  // A slower table can reach its countdown after the next round was dealt.
  if (mNextRoundDealt) return;
  // Drops a tick that is still pending, so a second call does not start a second countdown beside
  // the first.
  cancelInvoke("startNewGameNotice");
  countDown();
}

void RelayManager::stopNewGameNotice() { cancelInvoke("startNewGameNotice"); }

void RelayManager::countDown() {
  if (mNewGameTimer > 0) {
    // The next tick is scheduled before the event is raised, so a subscriber that calls
    // stopNewGameNotice() cancels it.
    invoke("startNewGameNotice", 1.0, [this] { countDown(); });
    onRelayNewGameEvent.invoke(mNewGameTimer);
    --mNewGameTimer;
    return;
  }
  if (!mGameComp) return;
  if (mIsPlayingWithAi) {
    // The substitute game carries on as an online game that is not connected.
    mGameComp->onRematchRequested();
    mGameComp->resetForNewRound();
    mGameComp->showGamePlayScreen();
    mIsWaitingForNewMatch = false;
    mNewGameTimer = NEW_MATCH_INTERVAL;
    game::GameConsts::PLAY_MODE = game::PlayMode::Online;
    mGameComp->updateProfiles();
    mGameComp->onDeal(true);
    mGameComp->resetResultScreen();
    return;
  }
  mIsWaitingForNewMatch = true;
  mGameComp->onRematchRequested();
  invoke("startNewMatch", 1.0, [this] { startNewMatch(); });
}

void RelayManager::startNewMatch() {
  if (!mGameComp) return;
  mGameComp->resetForNewRound();
  mGameComp->showGamePlayScreen();
  if (game::GameConsts::PLAY_MODE == game::PlayMode::Offline) {
    mIsWaitingForNewMatch = false;
    mNewGameTimer = NEW_MATCH_INTERVAL;
    mGameComp->updateProfiles();
    mGameComp->onDeal(true);
    mGameComp->resetResultScreen();
    return;
  }
  // Connected: the master checks that the opponent is still there and then
  // sends the next deck.
  if (!mIsConnected || !mClient || !mClient->isMasterClient()) return;
  if (mClient->players().size() > 1) {
    send("isOpponentActive", engine::net::RpcTarget::others());
    return;
  }
  // The opponent is gone: its departure ends the game.
  const std::vector<int32_t> ids = mGameComp->seatIds();
  mGameComp->onPlayerDisconnected(ids.size() > 1 ? ids[1] : 0);
}

void RelayManager::onStartNextRound() {
  mDealAcks.clear();
  mTurnAcks.clear();
  mIsWaitingForNewMatch = mIsWaitingForACK = mIsWaitingForDealACK = false;
  mIsRematchRequested = false;
  mIsConnected = true;
  mNewGameTimer = NEW_MATCH_INTERVAL;
  mGameStarted = true;
  if (!mGameComp) return;
  std::vector<engine::net::Value> deck;
  for (const std::string& card : mGameComp->deckOrder()) deck.push_back(engine::net::Value{card});
  // The master does not deal here: its own table is dealt when this message reaches it, like the
  // others.
  send("setDeckForNextRound", engine::net::RpcTarget::all(), std::move(deck));
  mGameComp->resetResultScreen();
}

void RelayManager::onNewMatch() {
  if (mGameComp) mGameComp->onNewGame();
}

void RelayManager::onApplicationPause(bool paused) {
  // The service keeps the connection for the background timeout, then the
  // client closes it itself.
  if (mClient) {
    mClient->setBackgroundTimeout(std::chrono::seconds(BACKGROUND_TIMEOUT));
    mClient->setBackground(paused);
  }
  if (paused) {
    timeBeforePause = world().wallClock().now();
    mPauseRecorded = true;
    mCountdownAtPause = mNewGameTimer;
    mWentBackground = true;
    return;
  }
  if (!mPauseRecorded) return;
  mPauseRecorded = false;
  // A minimised window's countdown went on ticking: only what it missed counts.
  auto away = std::chrono::duration_cast<std::chrono::seconds>(world().wallClock().now() - timeBeforePause);
  const int counted = std::max(0, mCountdownAtPause - mNewGameTimer);
  if (away.count() > counted) mNewGameTimer -= int(away.count()) - counted;
}

}  // namespace online
