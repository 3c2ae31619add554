// The end of a round, the result without a panel, and what happens between
// rounds and games.
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "match/GameManager.h"
#include "match/GameScene.h"
#include "rules/Spread.h"
#include "services/GameConsts.h"
#include "services/PlayerProfile.h"

namespace match {

using game::AudioClips;
using game::GameConsts;
using game::PlayMode;
using localization::LKeys;

void GameScene::tintEndedHands() {
  const RoundOutcome& ended = mModel.outcome();
  for (size_t seat = 0; seat < mPlayers.size() && seat < ended.hands.size(); ++seat) {
    const rules::Player& p = mPlayers[seat];
    const rules::SeatHand& hand = ended.hands[seat];
    // The local arrangement's earlier tints go; a computer's hand had none.
    if (ended.drawn || mModel.evaluation(int(seat)) == rules::EvalMode::Arranged) {
      for (const rules::Meld& meld : hand.melds)
        for (rules::Card* card : meld.mCards) mLooks.setHighlighted(card, false);
      for (rules::Card* card : hand.deadwood) mLooks.setHighlighted(card, false);
    }
    // A drawn round ends with its old tints cleared and no new ones set.
    if (ended.drawn) continue;
    for (const rules::Meld& meld : hand.melds) {
      // A set mixes suits, so its cards share the colour for None; a sequence takes the colour of
      // its suit. Three sevens get one neutral tint, 4-5-6 of hearts the heart tint.
      const bool isSet = !rules::Spread::isPureSequence(meld);
      for (rules::Card* card : meld.mCards)
        mLooks.setHighlighted(card, p.getColorForSymbol(isSet ? rules::CardSymbols::None : card->mSymbol), true);
    }
  }
}

// Every way to a round's end meets here: a landed discard, a knock without a discard, or the
// peer's hand arriving. Timers and the local turn are switched off first, so that no timeout or
// tap acts on the table in the 2 s before the result screen.
void GameScene::onOfflineGameOver() {
  stopTimers();
  mIsMyTurn = false;
  showDeckGlowAnimation(false);
  showDiscardPileGlowAnimation(false);
  mRelayMgr->mGameStarted = false;
  hideTurnIndicator();
  mView->showSortButton(false);
  mView->hideMoveLine();

  // The round scored itself with the move that ended it; the table shows it.
  tintEndedHands();
  const bool drawn = mModel.outcome().drawn;
  if (drawn) {
    showToast(mView->localize(LKeys::TWOCARDSLEFT1) + "\n" + mView->localize(LKeys::TWOCARDSLEFT2));
    invoke("handleDraggingCard", 0.5, [this] { handleDraggingCard(); });
  }
  handleDraggingCard();
  if (rules::Player* knocker = rules::findKnocker(mPlayers)) {
    // mIsBigG is tested before mIsGinRummy, so a hand with both flags shows the big gin animation
    // alone.
    if (knocker->isBigG)
      knocker->showBigGinAnim();
    else if (knocker->isGinRummy)
      knocker->showGinAnim();
  }
  // A drawn round is reported here; a scored one is reported later, by finishScoredRound.
  if (drawn) roundFinished.invoke(mModel.outcome());
  invoke("showResultScreen", 2.0, [this] { showResultScreen(); });
}

void GameScene::showResultScreen() {
  hideGameSceneElements();
  if (GameManager::instance) GameManager::instance->mGameComp = engine::refTo(*this);
  mView->hideChatWindow();
  const bool panelShown = mView->showResultScreen(mRound);
  // Against the computer nobody else is waited for.
  if (mRelayMgr->isConnected()) showProgressOverlay(mView->localize(LKeys::WAITINGFOROTHERS));
  startRoutine(playResult(panelShown));
}

void GameScene::hideGameSceneElements() {
  auto hide = [this](const rules::Card* card) {
    // A card may have no node on the table, so the lookup is tested before hiding.
    if (engine::Node* cardNode = nodeOf(card)) cardNode->setActive(false);
  };
  const RoundOutcome& ended = mModel.outcome();
  for (size_t seat = 0; seat < mPlayers.size(); ++seat) {
    mPlayers[seat].hideAllAnims();
    mPlayers[seat].hideProfile();
    if (seat >= ended.hands.size()) continue;
    for (const rules::Meld& meld : ended.hands[seat].melds)
      for (const rules::Card* card : meld.mCards) hide(card);
  }
  for (const rules::Card* card : mDiscardPile) hide(card);
  mView->setStockCountText("52");
  mView->showStock(false);
  if (mRelayMgr->isConnected()) showProgressOverlay(mView->localize(LKeys::LOADING));
  mView->showDeadwoodSum(false);
}

// Paces the result and then moves on to the next round or the settlement. For a knock with layoffs
// and a panel the waits add up to 0.3 + 1.0 + 0.7 = 2 s plus three frames; a gin without a panel
// takes two frames.
engine::Routine GameScene::playResult(bool panelShown) {
  // The panel starts once its screen is in place.
  if (panelShown) co_await wait(0.3);
  co_await nextFrame();
  co_await nextFrame();
  const RoundOutcome& ended = mModel.outcome();
  // Without a knocker there is nothing to score or settle, so the next round is asked for at once.
  if (ended.knockerSeat < 0) {
    mRelayMgr->startNewGameNotice();
    co_return;
  }
  if (ended.end == rules::RoundEnd::Knock) {
    co_await wait(1.0);
    if (!ended.layoffs.empty()) {
      co_await wait(0.7);
      co_await nextFrame();
    }
  }
  finishScoredRound();
}

void GameScene::finishScoredRound() {
  roundFinished.invoke(mModel.outcome());
  // isGameOver also stores its answer in mIsGameOver. Until the game is over, each scored round
  // leads to a notice for the next one.
  if (!isGameOver()) {
    mRelayMgr->startNewGameNotice();
    return;
  }
  settleGame();
}

void GameScene::settleGame() {
  const rules::Player* winner = getWinner();
  // The winner is compared by address, so having no winner counts as not winning and plays the
  // losing sound.
  const bool meWin = winner == &mPlayers[YOU];
  mView->playSound(meWin ? AudioClips::LevelWin : AudioClips::LevelLose, true);
  // The settlement comes before the coins are read below, so the offer of a new game rests on the
  // balance after it.
  updatePlayerStats(meWin);
  mRelayMgr->onGameEnded();
  const int stake = GameConsts::getMinimumCoinsReqToPlay(GameConsts::PLAY_MODE);
  const bool affordable = game::PlayerProfile::totalCoins() >= stake;
  mView->showNewGameOffer(affordable);
  // A player who cannot pay the next stake leaves the relay after a second, while the offer is
  // already on screen.
  if (!affordable) invoke("invokeDisconnected", 1.0, [this] { mRelayMgr->disconnectFromRelay(); });
}

// Clears the table between rounds. Pending work stops first, then the drag ends, then the cards
// go, and the round itself restarts last. Points and the round number are left alone;
// resetForReMatch deals with those.
void GameScene::resetForNewRound() {
  // Whatever of the old round is still pending would reach freed cards.
  stopAllRoutines();
  // These names must match the ones given to invoke: a delayed call added elsewhere that touches
  // cards needs its name here too, or it outlives the round.
  for (const char* pending :
       {"invokeDeal", "broadcastDealComplete", "invokeSetTurn", "onTurnOver", "delayedUpdateKnockSum", "delayedReAlign",
        "invokeDiscardOnKnock", "invokeGameover", "handleDraggingCard", "showResultScreen"})
    cancelInvoke(pending);

  for (rules::Player& seat : mPlayers) {
    seat.hideAllAnims();
    seat.hideBetAmount();
  }
  // The placeholder is put back while the dragged card still exists; after destroyAllCards the
  // pointer would dangle.
  if (mDraggingCard) putPlaceholderBack();
  mDraggingCard = nullptr;
  destroyAllCards();
  // The pile holds plain pointers to the cards just destroyed, so it must be emptied before
  // anything reads its top.
  mDiscardPile.clear();
  mLoggedRefusals.clear();
  mModel.newRound();
  if (!mPlayers.empty()) {
    // No seat is on turn until setTurn picks one; onTurnOver and onCardDiscardComplete test for a
    // negative index before using it.
    mPlayerIndex = -1;
    isDragHandled = false;
    mWasPaused = false;
    mDealing = false;
    mView->showStock(true);
    mView->setStockCountText("0");
    updateDeadwoodSum(0);
    // Shown again with the dealt hand's value, not as a 0 beside the cards coming in.
    mView->showDeadwoodSum(false);
    hideTurnIndicator();
    mView->showSpreadHint(true);
    showKnockSum(false);
  }
  mView->resetResultItems();
  mModel.shuffle();
}

// Restarts what belongs to the whole game: points, round count, settlement flags and timeouts. It
// does not clear cards or pending calls, which is the work of resetForNewRound.
void GameScene::resetForReMatch() {
  mView->updateRound(1);
  mView->updatePoints(0, 0);
  mModel.newGame();
  mRound = 0;
  isDragHandled = false;
  // A new game at the same table: its own stake, its own settlement.
  mGameSettled = mStakeTaken = mMatchEndShown = false;
  for (rules::Player& seat : mPlayers) seat.mTimeOutCount = 0;
  mView->resetResultItems();
}

void GameScene::resetResultScreen() { mView->resetResultItems(); }

void GameScene::onRematchRequested() {
  // The old round is cleared as soon as the rematch is asked for, before the others have answered.
  resetForNewRound();
  showProgressOverlay(
      mView->localize(GameConsts::PLAY_MODE == PlayMode::PlayWithFriends ? LKeys::WAITFRNDRESP : LKeys::WAITFOROTHERS));
}

void GameScene::showGamePlayScreen() { mView->showGamePlayScreen(); }

void GameScene::onNewGame() {
  mRelayMgr->disconnect();
  // The relay is left in either case. With enough coins for the bet the scene reloads a second
  // later, otherwise the player is told about the missing coins.
  if (game::PlayerProfile::totalCoins() >= GameConsts::PLAYER_BET_AMOUNT) {
    invoke("InvokeReload", 1.0, [this] { InvokeReload(); });
    return;
  }
  showNoCoinsDialog();
}

void GameScene::InvokeReload() {
  // A substitute game goes back through matchmaking.
  if (mRelayMgr->mIsPlayingWithAi) GameConsts::PLAY_MODE = PlayMode::Online;
  mView->resetResultItems();
  mView->reloadGameScene();
  mView->requestInterstitial();
}

void GameScene::showNoCoinsDialog() {
  MatchView& v = *mView;
  if (!v.rewardedVideoReady()) {
    v.showMessage(v.localize(LKeys::NOCOINS), v.localize(LKeys::NOCOINSMSG), v.localize(LKeys::OK),
                  [this] { mView->returnToMainMenu(); });
    return;
  }
  v.showChoice(
      v.localize(LKeys::NOCOINS), v.localize(LKeys::NOCOINSMSG) + "\n\n" + v.localize(LKeys::WATCHVIDEOAD),
      v.localize(LKeys::YES), v.localize(LKeys::NO),
      [this] {
        // The coins are added before the message names them. That message has no follow-up action,
        // so the player stays on this screen, while declining the video leads to the main menu.
        mView->playRewardedVideo([this](int reward) {
          game::PlayerProfile::AddCoins(reward);
          MatchView& w = *mView;
          w.showMessage(w.localize(LKeys::COMPLETED),
                        w.localize(LKeys::YOUGOT) + " " + std::to_string(reward) + " " + w.localize(LKeys::COINS),
                        w.localize(LKeys::OK), {});
        });
      },
      [this] { mView->returnToMainMenu(); });
}

}  // namespace match
