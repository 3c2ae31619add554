// What the room manager does after a game and when a match is cut short:
// the rematch at a private table, a turn that ran out (the master decides),
// the background with the master's role handed on, and the other player's
// departure. Coins move only through the table, which pays, refunds or
// loses each game at most once; here every message is also acted on only in
// the state it belongs to, so one that comes twice, late or after the game
// starts nothing a second time.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "online/RelayManager.h"
#include "services/GameConsts.h"

namespace online {

using engine::net::RpcTarget;
using engine::net::Value;
using game::GameConsts;

namespace {

int asInt(const Value& v) { return std::get<std::int32_t>(v); }

bool contains(const std::vector<int32_t>& ids, int32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

int RelayManager::roomPlayerCount() const { return mClient && mClient->inRoom() ? int(mClient->players().size()) : 0; }

// --- the rematch -----------------------------------------------------------------

void RelayManager::onGameEnded() {
  if (!mIsConnected) return;
  mRematchOpen = true;
  mIsPlayAgainSentToAll = false;
  mRematchAccepted.clear();
  mRematchReqAccCount = mRematchReqDecCount = 0;
  // What the other table sent while this one still showed the game's end.
  std::vector<engine::net::RemoteCall> early;
  early.swap(mEarlyRematchCalls);
  for (const auto& call : early) onRematchMessage(call);
}

void RelayManager::onRematch(const std::string& playerName) {
  if (!mGameComp) return;
  if (mIsConnected && !mRematchOpen) {
    logOnce("a rematch asked for while a game is on");
    return;
  }
  mIsRematchRequested = true;
  mGameComp->resetForReMatch();
  mGameComp->setGameOver(false);
  if (!mIsConnected || roomPlayerCount() <= 1) {
    mGameComp->onAllFriendsDeclinedChallenge();
    return;
  }
  // The rematch counts as a game played for the one who asks for it.
  mGameComp->TriggerPlayGameAchievements();
  mGameComp->onRematchRequested();
  send("onRequestOthersForRematch", RpcTarget::masterClient(), {Value{mClient->localActor()}, Value{playerName}});
}

void RelayManager::forwardRematchRequest(int32_t fromPlayerId, const std::string& playerName) {
  mIsPlayAgainSentToAll = true;
  // The request is the requester's own acceptance; counted here, as the
  // "onAcceptRematchReq" the master would send itself.
  onAcceptRematchFrom(fromPlayerId);
  for (const engine::net::RoomPlayer& p : mClient->players())
    if (p.actor != fromPlayerId)
      send("onPlayAgain", RpcTarget::player(p.actor), {Value{fromPlayerId}, Value{playerName}});
}

void RelayManager::acceptRematchReq() {
  if (!mGameComp) return;
  mIsRematchRequested = true;
  if (!mIsConnected || roomPlayerCount() <= 1) {
    mGameComp->onAllFriendsDeclinedChallenge();
    return;
  }
  mGameComp->setGameOver(false);
  mGameComp->onRematchRequested();
  send("onAcceptRematchReq", RpcTarget::masterClient());
}

void RelayManager::declineRematchReq(const std::string& /*name*/, int32_t /*toPlayer*/) {
  send("onDeclineRematchReq", RpcTarget::others());
  if (mClient) mClient->flush();
  if (mGameComp) mGameComp->onDeclinedRematch();
  invoke("declineExit", 1.5, [this] {
    disconnectFromRelay();
    if (mGameComp) mGameComp->returnToMainMenu();
  });
}

void RelayManager::onAcceptRematchFrom(int32_t actor) {
  // One acceptance per player, however often it comes.
  if (contains(mRematchAccepted, actor)) {
    logOnce("a rematch acceptance repeated");
    return;
  }
  mRematchAccepted.push_back(actor);
  mRematchReqAccCount = int(mRematchAccepted.size());
  send("updateAccDecCount", RpcTarget::others(),
       {Value{int32_t(mRematchReqAccCount)}, Value{int32_t(mRematchReqDecCount)}});
  // Each counted acceptance tries once, two seconds later.
  invoke("tryStartingReMatch" + std::to_string(mRematchReqAccCount), 2.0, [this] { tryStartingReMatch(); });
}

void RelayManager::tryStartingReMatch() {
  if (!mRematchOpen || !mGameComp || !mClient || !mClient->isMasterClient()) return;
  if (GameConsts::NUM_OF_PLAYERS != 2 || roomPlayerCount() != 2 || mRematchReqAccCount < 2 || !mPausedIDs.empty())
    return;
  // From here the rematch is a game like any other: a late request or
  // acceptance finds the table closed to it.
  mRematchOpen = false;
  mRematchAccepted.clear();
  mRematchReqAccCount = 0;
  GameConsts::PVT_TABLE_MODE = game::PvtTableMode::Join;
  mGameComp->setGameOver(false);
  send("updateRoomPlayers", RpcTarget::others(), {Value{int32_t(2)}});
  onWaitTimeOut();
}

void RelayManager::onRematchMessage(const engine::net::RemoteCall& call) {
  const std::string& m = call.method;
  const int32_t sender = call.sender;
  const bool fromMaster = sender == mClient->masterActor();
  auto refuse = [this, &m](const char* why) { logOnce("\"" + m + "\" " + why); };
  if (!isSeated(sender) && sender != mClient->localActor()) return refuse("from a player no seat holds");
  if (m == "updateAccDecCount") {
    if (!fromMaster) return refuse("from a player who is not the master");
    mRematchReqAccCount = asInt(call.args[0]);
    mRematchReqDecCount = asInt(call.args[1]);
    return;
  }
  if (m == "updateRoomPlayers") {
    if (!fromMaster) return refuse("from a player who is not the master");
    if (asInt(call.args[0]) != 2) return refuse("for a table that is not of two");
    GameConsts::PVT_TABLE_MODE = game::PvtTableMode::Join;
    return;
  }
  // A rematch is asked for, answered and counted only once the game is over
  // and until the next one starts.
  if (!mRematchOpen) {
    if (mGameComp->isGameDecided() && mEarlyRematchCalls.size() < 8) {
      mEarlyRematchCalls.push_back(call);
      return;
    }
    return refuse("while a game is on");
  }
  if (m == "onRequestOthersForRematch") {
    if (!mClient->isMasterClient()) return refuse("to a player who is not the master");
    if (asInt(call.args[0]) != sender) return refuse("for another player");
    if (mIsPlayAgainSentToAll) return refuse("again: forwarded once");
    forwardRematchRequest(sender, std::get<std::string>(call.args[1]));
    return;
  }
  if (m == "onAcceptRematchReq") {
    if (!mClient->isMasterClient()) return refuse("to a player who is not the master");
    onAcceptRematchFrom(sender);
    return;
  }
  if (m == "onPlayAgain") {
    const int32_t from = asInt(call.args[0]);
    if (!fromMaster || from == mClient->localActor() || !isSeated(from)) return refuse("out of place");
    mGameComp->showFriendsChallenge(from, std::get<std::string>(call.args[1]));
    return;
  }
  if (m == "onDeclineRematchReq") {
    if (sender == mClient->localActor()) return;
    mIsRematchRequested = true;
    mGameComp->setGameOver(true);
    return;
  }
}

// --- turn timeouts -------------------------------------------------------------

void RelayManager::onTimeOut(int32_t playerID) {
  if (!mIsConnected || !mClient || !mClient->isMasterClient() || !mGameComp) return;
  if (playerID == mClient->localActor() || !isSeated(playerID)) return;
  // One expiry ends the game; the same player's second one counts for nothing.
  if (contains(mTimedOut, playerID) || !mGameComp->isGameInPlay()) {
    logOnce("a timeout after the game was decided");
    return;
  }
  mTimedOut.push_back(playerID);
  send("stopTimer", RpcTarget::others(), {Value{playerID}});
  // The verdict leaves before the award, which ends this side's match.
  send("onTimeOutForYou", RpcTarget::player(playerID));
  mClient->flush();
  mGameComp->onTimeoutByOtherPlayer(playerID);
}

void RelayManager::onOwnTimeout() {
  // The master has nobody to wait for.
  if (!mIsConnected || !mClient || mClient->isMasterClient()) {
    leaveMatch();
    disconnectFromRelay();
    return;
  }
  mAwaitingTimeoutVerdict = true;
  invoke("ownTimeoutGrace", OWN_TIMEOUT_GRACE, [this] {
    mAwaitingTimeoutVerdict = false;
    disconnectFromRelay();
  });
}

// --- the background --------------------------------------------------------------

void RelayManager::onPlayerPause(int32_t playerID, bool isPaused) {
  if (!mIsConnected || !mClient || !mClient->inRoom()) return;
  send("onOtherPlayerPaused", RpcTarget::others(), {Value{playerID}, Value{isPaused}});
  if (isPaused && mClient->isMasterClient() && roomPlayerCount() > 1) {
    // The next player after this one in actor order, from the highest back to the lowest.
    std::vector<int32_t> actors;
    for (const auto& p : mClient->players()) actors.push_back(p.actor);
    std::sort(actors.begin(), actors.end());
    const int32_t me = mClient->localActor();
    const auto after = std::upper_bound(actors.begin(), actors.end(), me);
    const int32_t next = after == actors.end() ? actors.front() : *after;
    if (next != me) mClient->setMasterClient(next);
  }
  // Both leave before the application is suspended.
  mClient->flush();
}

void RelayManager::askRemTimeFromMaster(int32_t playerID) {
  if (!mIsConnected || !mClient) return;
  send("getRemainingTime", RpcTarget::masterClient(), {Value{playerID}});
  mClient->flush();
}

// --- departures ------------------------------------------------------------------

void RelayManager::onPlayerLeftRoom(const engine::net::RoomPlayer& player) {
  if (!mIsConnected || !mGameComp || !isSeated(player.actor)) return;
  stopNewGameNotice();
  cancelInvoke("startNewMatch");
  cancelInvoke("onStartNextRound");
  cancelInvoke("onWaitTimeOut");
  mPausedIDs.erase(std::remove(mPausedIDs.begin(), mPausedIDs.end(), player.actor), mPausedIDs.end());
  // The first deal of a game is no game yet: the stake goes back. A later
  // deal is part of the game the leaver gives up.
  const bool notBegun =
      !mGameComp->isGameInPlay() && !mGameComp->isGameDecided() && !mGameComp->isGameSettled() && !mIsRematchRequested;
  if ((mIsDealing && mGameComp->roundNumber() <= 1) || notBegun) {
    mGameComp->onPlayerLeftWhileDealing();
    return;
  }
  if (mGameComp->isGameInPlay() || mGameComp->isGameDecided()) {
    --mNumOfActivePlayers;
    // A player whose turn ran out here is gone by the timeout.
    if (mGameComp->hasTimedOut(player.actor))
      mGameComp->onTimeoutByOtherPlayer(player.actor);
    else
      mGameComp->onPlayerDisconnected(player.actor);
  }
  if (mIsRematchRequested) {
    if (roomPlayerCount() <= 1) {
      disconnectFromRelay();
      mGameComp->onAllFriendsDeclinedChallenge();
      return;
    }
    if (mClient->isMasterClient()) {
      if (!mPausedIDs.empty()) mPausedIDs.erase(mPausedIDs.begin());
      tryStartingReMatch();
    }
    return;
  }
  if (mIsWaitingForNewMatch || !mClient->isMasterClient()) return;
  if (mIsWaitingForDealACK) {
    setTurn();
    return;
  }
  // At a table of more than two the leaver's acknowledgement is counted for it.
  if (mIsWaitingForACK && mGameComp->currentSeat() >= 0) {
    const std::vector<int32_t> ids = mGameComp->seatIds();
    if (size_t(mGameComp->currentSeat()) < ids.size() && ids[size_t(mGameComp->currentSeat())] != player.actor &&
        !contains(mTurnAcks, player.actor))
      onAckTurnOverFrom(player.actor);
  }
}

void RelayManager::leaveMatch() {
  if (mIsConnected && mGameComp) mGameComp->onLeavingMatch();
}

void RelayManager::onApplicationQuit() {
  leaveMatch();
  disconnectFromRelay();
}

// --- the messages ----------------------------------------------------------------

bool RelayManager::onLaterMessage(const engine::net::RemoteCall& call) {
  const std::string& m = call.method;
  const int32_t sender = call.sender;
  const bool fromMaster = mClient && sender == mClient->masterActor();
  auto refuse = [this, &m](const char* why) {
    logOnce("\"" + m + "\" " + why);
    return true;
  };
  if (m == "onRequestOthersForRematch" || m == "onAcceptRematchReq" || m == "onPlayAgain" || m == "updateAccDecCount" ||
      m == "onDeclineRematchReq" || m == "updateRoomPlayers") {
    if (!mIsConnected) return refuse("before the match started");
    onRematchMessage(call);
    return true;
  }
  if (m == "stopTimer") {
    if (!fromMaster || !mIsConnected) return refuse("from a player who is not the master");
    if (!isSeated(asInt(call.args[0]))) return refuse("for a player no seat holds");
    // It moves no coins: it only marks the seat.
    mIsTimeout = true;
    mGameComp->onTimerStoppedByMaster(asInt(call.args[0]));
    return true;
  }
  if (m == "onTimeOutForYou") {
    if (!fromMaster || !mIsConnected) return refuse("from a player who is not the master");
    if (!mGameComp->isGameInPlay() && !mAwaitingTimeoutVerdict) return refuse("after the game was decided");
    mAwaitingTimeoutVerdict = false;
    cancelInvoke("ownTimeoutGrace");
    mGameComp->onMyTimeout();
    disconnectFromRelay();
    return true;
  }
  if (m == "onOtherPlayerPaused") {
    const int32_t id = asInt(call.args[0]);
    if (id != sender || !isSeated(id) || id == mClient->localActor())
      return refuse("about a player who did not send it");
    const bool paused = std::get<bool>(call.args[1]);
    mGameComp->onOtherPlayerPaused(id, paused);
    if (paused) {
      if (!contains(mPausedIDs, id)) mPausedIDs.push_back(id);
    } else {
      mPausedIDs.erase(std::remove(mPausedIDs.begin(), mPausedIDs.end(), id), mPausedIDs.end());
      if (mIsRematchRequested) tryStartingReMatch();
    }
    return true;
  }
  if (m == "getRemainingTime") {
    const int32_t id = asInt(call.args[0]);
    if (id != sender || !isSeated(id) || !mClient->isMasterClient()) return refuse("out of place");
    const int seat = mGameComp->currentSeat();
    const std::vector<int32_t> ids = mGameComp->seatIds();
    if (seat < 0 || size_t(seat) >= ids.size()) return refuse("between turns");
    // The value on the wire is the elapsed time of the running turn.
    send("onRecvRemaininTime", RpcTarget::player(id),
         {Value{mGameComp->elapsedTurnTime()}, Value{ids[size_t(seat)]}, Value{mGameComp->timeOutCountOf(id)}});
    mClient->flush();
    return true;
  }
  if (m == "onRecvRemaininTime") {
    if (!fromMaster) return refuse("from a player who is not the master");
    if (!isSeated(asInt(call.args[1]))) return refuse("for a player no seat holds");
    const float elapsed = std::get<float>(call.args[0]);
    if (!(elapsed >= 0.0f) || elapsed > 3600.0f) return refuse("with a time out of range");
    mGameComp->onRecvRemainingTime(elapsed, asInt(call.args[1]), asInt(call.args[2]));
    return true;
  }
  return false;
}

}  // namespace online
