// How an online game ends besides its last round: the rematch question at a
// private table, a turn that ran out, a player who went to the background,
// and the other player's departure. The coins of a game move here and in
// the settlement only, each at most once: the stake when the cards are
// first dealt, then one of a refund, the pot, or nothing for a loss.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "match/GameScene.h"
#include "services/GameConsts.h"
#include "services/PlayerProfile.h"

namespace match {

using game::GameConsts;
using localization::LKeys;

// --- coins ------------------------------------------------------------------------

void GameScene::moveCoins(int amount) {
  if (amount == 0) return;
  if (amount > 0)
    game::PlayerProfile::AddCoins(amount);
  else
    game::PlayerProfile::SubtractCoins(-amount);
  coinsMoved.invoke(amount);
}

void GameScene::takeStake() {
  if (mStakeTaken || mGameSettled) return;
  mStakeTaken = true;
  moveCoins(-GameConsts::PLAYER_BET_AMOUNT);
}

void GameScene::refundStake() {
  if (mGameSettled) return;
  mGameSettled = true;
  if (mStakeTaken) moveCoins(GameConsts::PLAYER_BET_AMOUNT);
}

void GameScene::payPot() {
  if (mGameSettled) return;
  mGameSettled = true;
  if (!mStakeTaken) return;
  // Offline there is no backend to wait for; online the backend manager keeps the balance.
  const bool payable = GameConsts::PLAY_MODE == game::PlayMode::Offline || mRefs.backendManagerExists();
  if (!payable) return;
  updateWinAchievements();
  moveCoins(getCollectiveBetAmount());
}

bool GameScene::isGameDecided() const { return mModel.isOver() && mModel.outcome().gameOver; }

bool GameScene::isFirstDeal() const { return mRound <= 1 && mRelayMgr->mIsDealing; }

// --- the dialogs that end a match ---------------------------------------------------

void GameScene::showMatchEnd(const std::string& title, const std::string& text) {
  if (mMatchEndShown) return;
  mMatchEndShown = true;
  mMatchEndTitle = title;
  hideOverlay();
  mView->showMessage(title, text, mView->localize(LKeys::OK), [this] { returnToMainMenu(); });
}

void GameScene::returnToMainMenu() {
  mRelayMgr->disconnectFromRelay();
  mView->returnToMainMenu();
}

// --- the rematch ------------------------------------------------------------------

void GameScene::showFriendsChallenge(int32_t fromPlayerId, const std::string& playerName) {
  if (isShowingRematchDlg) return;
  isShowingRematchDlg = true;
  MatchView& v = *mView;
  v.showChoice(
      v.localize(LKeys::REMATCH), playerName + " " + v.localize(LKeys::PLAYAGAINMSG), v.localize(LKeys::YES),
      v.localize(LKeys::NO), [this] { onRematchAccepted(); },
      [this, fromPlayerId] { onRematchDeclined(fromPlayerId); });
}

void GameScene::onRematchAccepted() {
  isShowingRematchDlg = false;
  if (game::PlayerProfile::totalCoins() < GameConsts::PLAYER_BET_AMOUNT) {
    // The next stake is not there: the answer becomes a no.
    const int32_t requester = mPlayers.size() > 1 ? mPlayers[LEFT].mID : 0;
    mView->showMessage(mView->localize(LKeys::NOCOINS), mView->localize(LKeys::NOCOINSMSG), mView->localize(LKeys::OK),
                       [this, requester] { onRematchDeclined(requester); });
    return;
  }
  showProgressOverlay(mView->localize(LKeys::WAITFOROTHERS));
  showGamePlayScreen();
  resetForNewRound();
  resetForReMatch();
  TriggerPlayGameAchievements();
  mRelayMgr->acceptRematchReq();
}

void GameScene::onRematchDeclined(int32_t requesterId) {
  isShowingRematchDlg = false;
  mRelayMgr->declineRematchReq(game::PlayerProfile::playerName(), requesterId);
}

void GameScene::onAllFriendsDeclinedChallenge() {
  mRelayMgr->disconnectFromRelay();
  showMatchEnd(mView->localize(LKeys::PLAYERLEFT), mView->localize(LKeys::ALLPLAYERSLEFT));
}

void GameScene::onDeclinedRematch() { showProgressOverlay(mView->localize(LKeys::PLEASEWAIT)); }

// --- departures -------------------------------------------------------------------

void GameScene::onPlayerLeftWhileDealing() {
  // The deal stops where it is; a stake not yet taken is never taken.
  stopAllRoutines();
  cancelInvoke("invokeDeal");
  mRelayMgr->disconnectFromRelay();
  refundStake();
  stopTimers();
  hideTurnIndicator();
  showMatchEnd(mView->localize(LKeys::PLAYERLEFT), mView->localize(LKeys::PLAYERLEFTWHILEDEALING));
}

void GameScene::endMatchForDeparture(int32_t playerID, LKeys title, const std::string& text) {
  for (rules::Player& seat : mPlayers)
    if (seat.mID == playerID) seat.mIsActive = seat.mIsConnected = false;
  stopTimers();
  hideTurnIndicator();
  mIsMyTurn = false;
  showDeckGlowAnimation(false);
  showDiscardPileGlowAnimation(false);
  const int pot = getCollectiveBetAmount();
  const bool won = isGameInPlay();
  payPot();
  mRelayMgr->disconnectFromRelay();
  if (won) showMatchEnd(mView->localize(title), text + "\n<size=40>" + std::to_string(pot) + "</size> Coins!");
}

void GameScene::onPlayerDisconnected(int32_t playerID) {
  if (isGameDecided() && !mGameSettled) {
    // The last round decided the game: its score settles it, whoever left.
    for (rules::Player& seat : mPlayers)
      if (seat.mID == playerID) seat.mIsActive = seat.mIsConnected = false;
    if (!mPeerHandSeen) {
      mPeerHandSeen = true;
      onOfflineGameOver();
    }
    return;
  }
  if (!isGameInPlay()) return;
  endMatchForDeparture(playerID, LKeys::PLAYERLEFT, mView->localize(LKeys::PLAYERLEFTMSG));
}

void GameScene::onLeavingMatch() {
  if (mGameSettled) return;
  if (!mStakeTaken) {
    // Nothing was at stake yet, and nothing will be.
    cancelInvoke("invokeDeal");
    mGameSettled = true;
    return;
  }
  if (isFirstDeal()) {
    refundStake();
    return;
  }
  if (isGameDecided()) {
    // A game already won by the score is paid before the table goes.
    const rules::Player* winner = getWinner();
    updatePlayerStats(winner == &mPlayers[YOU]);
    return;
  }
  // Given up: the stake stays in the pot the other player wins.
  mGameSettled = true;
}

// --- turn timeouts ----------------------------------------------------------------

void GameScene::onTimeoutByOtherPlayer(int32_t playerID) {
  const int seat = seatOfPlayer(playerID);
  if (seat <= YOU) return;
  rules::Player& expired = mPlayers[size_t(seat)];
  expired.mIsActive = expired.mIsConnected = false;
  // One expiry ends the game; a second one of the same game adds nothing.
  expired.mTimeOutCount = 1;
  if (!isGameInPlay()) return;
  if (!mRelayMgr->isConnected()) {
    onTurnOver();
    return;
  }
  int gone = 0;
  for (const rules::Player& p : mPlayers)
    if (!p.mIsActive || !p.mIsConnected) ++gone;
  if (int(mPlayers.size()) != gone + 1) return;
  endMatchForDeparture(playerID, LKeys::TIMEOUT, mView->localize(LKeys::TIMEOUTMSGOPPNT));
}

void GameScene::onTimerStoppedByMaster(int32_t playerID) {
  const int seat = seatOfPlayer(playerID);
  if (seat < 0) return;
  if (Timer* t = timer(seat)) t->stopTimer();
  rules::Player& p = mPlayers[size_t(seat)];
  p.mIsActive = p.mIsConnected = false;
  p.mTimeOutCount = 1;
  mView->showSeatStatus(seat, "Time Out", 60.0f);
}

void GameScene::onMyTimeout() {
  stopTimers();
  hideTurnIndicator();
  mIsMyTurn = false;
  if (!mPlayers.empty()) mPlayers[YOU].mIsConnected = false;
  mGameSettled = true;
  showMatchEnd(mView->localize(LKeys::TIMEOUT), mView->localize(LKeys::TIMEOUTMSG));
}

bool GameScene::hasTimedOut(int32_t playerID) const {
  const int seat = seatOfPlayer(playerID);
  if (seat < 0) return false;
  if (!mPlayers[size_t(seat)].mIsConnected) return true;
  // Its turn runs out within the second: the departure is the timeout.
  const Timer* t = timer(seat);
  return seat == mPlayerIndex && t && t->coolingDown && t->onlineTimer >= t->time - 1.0f;
}

// --- the background ---------------------------------------------------------------

void GameScene::onOtherPlayerPaused(int32_t playerID, bool isPaused) {
  const int seat = seatOfPlayer(playerID);
  if (seat <= YOU) return;
  mPlayers[size_t(seat)].mIsActive = !isPaused;
}

float GameScene::elapsedTurnTime() const {
  const Timer* t = timer(mPlayerIndex);
  return t ? t->onlineTimer : 0.0f;
}

int32_t GameScene::timeOutCountOf(int32_t playerID) const {
  const int seat = seatOfPlayer(playerID);
  return seat < 0 ? 0 : mPlayers[size_t(seat)].mTimeOutCount;
}

void GameScene::onRecvRemainingTime(float elapsed, int32_t turnPlayerID, int32_t timeOutCount) {
  const int seat = seatOfPlayer(turnPlayerID);
  if (seat < 0 || mModel.phase() != rules::Phase::Playing) return;
  mPlayers[size_t(seat)].mTimeOutCount = timeOutCount;
  mPlayerIndex = seat;
  // Under autoplay the computer holds seat 0's turn, never the player.
  if (!isAutoplay()) mIsMyTurn = seat == YOU;
  startTimer(seat, elapsed);
}

void GameScene::startTimer(int playerIndex, float elapsed) {
  if (GameConsts::PLAY_MODE == game::PlayMode::Offline) return;
  Timer* t = timer(playerIndex);
  if (!t) return;
  if (size_t(playerIndex) < mPlayers.size() && mPlayers[size_t(playerIndex)].mTimeOutCount > 1)
    onPlayTimeOut(playerIndex);
  t->startTimer();
  t->setRemainingTime(elapsed);
}

void GameScene::onBackgroundTimeout() {
  stopTimers();
  hideTurnIndicator();
  mIsMyTurn = false;
  if (mGameSettled) return;
  mGameSettled = true;
  showMatchEnd("Time out", "Sorry! You went background for too long!");
}

}  // namespace match
