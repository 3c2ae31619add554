// The end of a round, the result without a panel, and what happens between
// rounds and games.
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "match/GameManager.h"
#include "match/GameScene.h"
#include "services/GameConsts.h"
#include "services/PlayerProfile.h"

namespace match {

using game::AudioClips;
using game::GameConsts;
using game::PlayMode;
using localization::LKeys;

void GameScene::evaluateSeat(int seat, bool isColor) {
  rules::Player& p = mPlayers[size_t(seat)];
  // The computer's grouping for a seat the computer plays, so the round is
  // scored the way it knocked; the local arrangement for the player's seat.
  if (isComputerSeat(seat))
    p.groupCards(isColor);
  else
    p.updateMelds(isColor);
}

void GameScene::onOfflineGameOver() {
  stopTimers();
  mIsMyTurn = false;
  showDeckGlowAnimation(false);
  showDiscardPileGlowAnimation(false);
  mRelayMgr->mGameStarted = false;
  hideTurnIndicator();
  mOutcome = {};
  mOutcome.round = mRound;

  const bool drawn = !isAnyoneKnocked() && mCardsDeck.isEmpty();
  if (!drawn) {
    for (size_t seat = 0; seat < mPlayers.size() && seat < 2; ++seat) evaluateSeat(int(seat), true);
  } else {
    for (rules::Player& seat : mPlayers) {
      for (rules::Card* card : seat.mCards) card->setHighlighted(false);
      seat.mMelds.clear();
      seat.mDeadWoodList = seat.mCards;
    }
    showToast(mView->localize(LKeys::TWOCARDSLEFT1) + "\n" + mView->localize(LKeys::TWOCARDSLEFT2));
    invoke("handleDraggingCard", 0.5, [this] { handleDraggingCard(); });
  }
  handleDraggingCard();
  if (rules::Player* knocker = rules::findKnocker(mPlayers)) {
    if (knocker->isBigGin()) {
      knocker->showBigGinAnim();
      knocker->isGinRummy = true;
    } else if (knocker->isGin()) {
      knocker->showGinAnim();
    }
  }
  if (drawn) {
    mOutcome.drawn = true;
    roundFinished.invoke(mOutcome);
  }
  invoke("showResultScreen", 2.0, [this] { showResultScreen(); });
}

void GameScene::showResultScreen() {
  hideGameSceneElements();
  if (GameManager::instance) {
    GameManager::instance->mPlayers = &mPlayers;
    GameManager::instance->mGameComp = this;
  }
  mView->hideChatWindow();
  const bool panelTookOver = mView->showResultScreen(mRound);
  showProgressOverlay(mView->localize(LKeys::WAITINGFOROTHERS));
  // Without a panel the round is still scored and the game goes on.
  if (!panelTookOver) startRoutine(playResultWithoutPanel());
}

void GameScene::hideGameSceneElements() {
  auto hide = [this](const rules::Card* card) {
    if (engine::Node* cardNode = nodeOf(card)) cardNode->setActive(false);
  };
  for (rules::Player& seat : mPlayers) {
    seat.hideAllAnims();
    seat.hideProfile();
    for (const rules::Meld& meld : seat.mMelds)
      for (const rules::Card* card : meld.mCards) hide(card);
  }
  for (const rules::Card* card : mDiscardPile) hide(card);
  mView->setStockCountText("52");
  showProgressOverlay("Loading...");
  mView->showDeadwoodSum(false);
}

engine::Routine GameScene::playResultWithoutPanel() {
  // The same beats as the result panel: a frame per row, the pause before
  // the layoffs, the layoffs settling, then the score.
  co_await nextFrame();
  co_await nextFrame();
  rules::Player* knocker = rules::findKnocker(mPlayers);
  if (!knocker) {
    mRelayMgr->startNewGameNotice();
    co_return;
  }
  if (!knocker->isGinRummy && !knocker->isBigGin()) {
    co_await wait(1.0);
    if (makeLayOffs(nullptr, nullptr)) {
      co_await wait(0.7);
      co_await nextFrame();
    }
  }
  finishScoredRound();
}

void GameScene::finishScoredRound() {
  calculatePoints();
  if (!isGameOver()) {
    mRelayMgr->startNewGameNotice();
    return;
  }
  settleGame();
}

void GameScene::settleGame() {
  const rules::Player* winner = getWinner();
  const bool meWin = winner == &mPlayers[YOU];
  mView->playSound(meWin ? AudioClips::LevelWin : AudioClips::LevelLose, true);
  updatePlayerStats(meWin);
  const int stake = GameConsts::getMinimumCoinsReqToPlay(GameConsts::PLAY_MODE);
  const bool affordable = game::PlayerProfile::totalCoins() >= stake;
  mView->showNewGameOffer(affordable);
  if (!affordable) invoke("invokeDisconnected", 1.0, [this] { mRelayMgr->disconnectFromRelay(); });
}

void GameScene::resetForNewRound() {
  // Whatever of the old round is still pending would reach freed cards.
  stopAllRoutines();
  for (const char* pending : {"invokeDeal", "broadcastDealComplete", "invokeSetTurn", "onTurnOver",
                              "delayedUpdateKnockSum", "delayedReAlign", "invokeDiscardOnKnock", "invokeGameover",
                              "releaseHeldCard0", "releaseHeldCard1", "handleDraggingCard", "showResultScreen"})
    cancelInvoke(pending);

  for (rules::Player& seat : mPlayers) {
    seat.hideAllAnims();
    seat.setDefaults(false);
    seat.mMelds.clear();
    seat.mSelectedCards.clear();
    seat.hideBetAmount();
  }
  if (mDraggingCard) putPlaceholderBack();
  mDraggingCard = nullptr;
  destroyAllCards();
  mDiscardPile.clear();
  if (!mPlayers.empty()) {
    mPlayerIndex = -1;
    mPassCount = -1;
    isDragHandled = false;
    mWasPaused = false;
    mDealing = false;
    mView->showStock(true);
    mView->setStockCountText("0");
    updateDeadwoodSum(0);
    hideTurnIndicator();
    mView->showSpreadHint(true);
    showKnockSum(false);
  }
  mRoundScore.reset();
  mView->resetResultItems();
  mCardsDeck.destroyDeck();
  mCardsDeck.createDeck();
}

void GameScene::resetForReMatch() {
  mView->updateRound(1);
  mView->updatePoints(0, 0);
  for (rules::Player& seat : mPlayers) seat.setDefaults(true);
  mRound = 0;
  isDragHandled = false;
  mGameSettled = false;
  mView->resetResultItems();
}

void GameScene::resetResultScreen() { mView->resetResultItems(); }

void GameScene::onRematchRequested() {
  resetForNewRound();
  showProgressOverlay(
      mView->localize(GameConsts::PLAY_MODE == PlayMode::PlayWithFriends ? LKeys::WAITFRNDRESP : LKeys::WAITFOROTHERS));
}

void GameScene::showGamePlayScreen() { mView->showGamePlayScreen(); }

void GameScene::onNewGame() {
  mRelayMgr->disconnect();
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
