// The computer's turn: take, draw or pass, then knock or discard, with the
// pauses a player can follow. Every choice is the rules engine's.
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "match/GameScene.h"
#include "rules/ComputerPlayer.h"
#include "services/GameConsts.h"

namespace match {

using game::AudioClips;
using game::GameConsts;

engine::Routine GameScene::playAI() {
  const int seat = mPlayerIndex;
  if (seat < 0 || size_t(seat) >= mPlayers.size()) co_return;
  rules::Player& p = mPlayers[size_t(seat)];
  const int other = 1 - seat;

  // 1. The draw.
  rules::Card* upcard = mDiscardPile.empty() ? nullptr : mDiscardPile.back();
  rules::Card* card = nullptr;
  int fromWhere = GameConsts::CARD_FROM_DECK;
  if (p.mCanTakeDiscard && upcard && canTakeTheCard(upcard, p)) {
    card = upcard;
    card->mCanDiscard = false;
    for (int i : {seat, other}) {
      mPlayers[size_t(i)].mIsFirstPick = false;
      mPlayers[size_t(i)].mCanTakeDiscard = true;
    }
    mPassCount = -1;
    rules::removeCard(mDiscardPile, card);
    fromWhere = GameConsts::CARD_FROM_DISCARD_PILE;
  } else if (p.mIsFirstPick) {
    // 2. A pass.
    co_await wait(0.5);
    passBySeat(seat);
    invoke("onTurnOver", 0.3, [this] { onTurnOver(); });
    co_return;
  } else {
    p.mCanTakeDiscard = true;
    mPassCount = 0;
    updateCardCount();
    card = createCard();
    for (int i : {seat, other}) mPlayers[size_t(i)].mCanTakeDiscard = true;
  }
  if (!card) co_return;

  // 3. The card goes to the seat.
  playSfx(AudioClips::CardDeal);
  if (seat == YOU) {
    card->mIsPlayerCard = true;
    startRoutine(dealCard(YOU, card));
  } else {
    startRoutine(dealToPlayer(seat, card, 0.3f, false, false));
  }
  if (mRelayMgr->isConnected()) mRelayMgr->onAddNewCard(p.mID, card->mCardStr, fromWhere);
  co_await wait(0.5);

  // 4. Knock when the whole hand's deadwood allows it.
  if (rules::computerShouldKnock(p)) {
    const double pause = computerKnock(p);
    rules::Card* knockCard = p.getDiscardCardOnKnock();
    if (knockCard) playSfx(AudioClips::CardDraw);
    co_await wait(pause);
    if (knockCard) {
      discardCard(p, knockCard, false, true);
    } else {
      onOfflineGameOver();
    }
    co_return;
  }

  // 5. Otherwise the least useful card goes.
  rules::Card* toDrop = p.getCardToDiscard();
  if (!toDrop) {
    // Never stall a turn: any card that may go is thrown.
    for (rules::Card* held : p.mCards)
      if (held->mCanDiscard) {
        toDrop = held;
        break;
      }
  }
  if (!toDrop) co_return;
  if (mRelayMgr->isConnected()) mRelayMgr->onCardDiscardedByPlayer(p.mID, toDrop->mCardStr, false);
  playSfx(AudioClips::CardDraw);
  discardCard(p, toDrop, false, true);
  invoke("releaseHeldCard" + std::to_string(seat), 0.8, [this, seat] {
    if (size_t(seat) < mPlayers.size()) releaseHeldCard(mPlayers[size_t(seat)]);
  });
}

float GameScene::computerKnock(rules::Player& p) {
  for (size_t i = 0; i < mPlayers.size() && i < 2; ++i) mPlayers[i].disableDraggable();
  float pause = 0.5f;
  if (mDraggingCard) {
    handleDraggingCard();
    pause = 0.8f;
  }
  mView->playSound(AudioClips::Knock, false);
  p.setKnocked();
  mView->playKnockAnimation();
  mRelayMgr->mNewGameTimer = mRelayMgr->NEW_MATCH_INTERVAL;
  return pause;
}

}  // namespace match
