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

  // 1. The draw, or a pass in the first pick.
  const rules::Move draw = rules::chooseMove(mModel, seat);
  if (draw.type == rules::MoveType::Pass) {
    co_await wait(0.5);
    if (passBySeat(seat)) {
      announceMove(seat, localization::LKeys::MOVEPASSED, nullptr, nullptr);
      invoke("onTurnOver", 0.3, [this] { onTurnOver(); });
    }
    co_return;
  }
  if (draw.type == rules::MoveType::Draw) updateCardCount();
  rules::MoveResult taken = mModel.apply(draw);
  if (!taken.ok()) co_return;
  rules::Card* card = taken.events.front().card;
  rules::removeCard(mDiscardPile, card);
  const int fromWhere =
      draw.type == rules::MoveType::TakeUpcard ? GameConsts::CARD_FROM_DISCARD_PILE : GameConsts::CARD_FROM_DECK;
  if (draw.type == rules::MoveType::Draw) attachNode(card);

  // 2. The card goes to the seat.
  playSfx(AudioClips::CardDeal);
  if (seat == YOU) {
    mLooks.of(card).inHand = true;
    startRoutine(dealCard(YOU, card));
  } else {
    startRoutine(dealToPlayer(seat, card, 0.3f, false, false));
  }
  if (mRelayMgr->isConnected()) mRelayMgr->onAddNewCard(p.mID, card->mCardStr, fromWhere);
  co_await wait(0.5);

  // 3. Knock when the whole hand's deadwood allows it.
  rules::Move next = rules::chooseMove(mModel, seat);
  if (next.type == rules::MoveType::Knock) {
    if (!mModel.apply(next).ok()) co_return;
    announceMove(seat, localization::LKeys::MOVEKNOCKED, nullptr, nullptr);
    const double pause = computerKnock();
    rules::Card* knockCard = mModel.knockPending() ? p.getDiscardCardOnKnock() : nullptr;
    if (knockCard) playSfx(AudioClips::CardDraw);
    co_await wait(pause);
    if (knockCard) {
      discardCard(p, knockCard, false, true);
    } else {
      onOfflineGameOver();
    }
    co_return;
  }

  // 4. Otherwise the least useful card goes.
  rules::Card* toDrop = next.card;
  if (!toDrop) co_return;
  if (mRelayMgr->isConnected()) mRelayMgr->onCardDiscardedByPlayer(p.mID, toDrop->mCardStr, false);
  playSfx(AudioClips::CardDraw);
  if (!discardCard(p, toDrop, false, true)) co_return;
  if (fromWhere == GameConsts::CARD_FROM_DISCARD_PILE)
    announceMove(seat, localization::LKeys::MOVETOOKDISCARDED, card, toDrop);
  else
    announceMove(seat, localization::LKeys::MOVEDREWDISCARDED, nullptr, toDrop);
}

float GameScene::computerKnock() {
  for (size_t i = 0; i < mPlayers.size() && i < 2; ++i) mLooks.setInHand(mPlayers[i].mCards, false);
  float pause = 0.5f;
  if (mDraggingCard) {
    handleDraggingCard();
    pause = 0.8f;
  }
  mView->playSound(AudioClips::Knock, false);
  mView->playKnockAnimation();
  mRelayMgr->mNewGameTimer = mRelayMgr->NEW_MATCH_INTERVAL;
  return pause;
}

}  // namespace match
