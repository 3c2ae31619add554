// The computer's turn: take, draw or pass, then knock or discard, with the
// pauses a player can follow. Every choice is the rules engine's.
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "match/GameScene.h"
#include "rules/ExpertPlayer.h"
#include "services/GameConsts.h"
#include "services/PlayerPreference.h"

namespace match {

using game::AudioClips;
using game::GameConsts;

namespace {

// The opponent of an offline game plays at the level the player chose. The
// stand-in for a person who left an online game stays the classic computer,
// and so does the computer that plays the local seat for the player.
rules::ComputerLevel levelOf(int seat, const online::RelayManager& relay) {
  if (seat == GameScene::YOU || relay.mIsPlayingWithAi || GameConsts::PLAY_MODE != game::PlayMode::Offline)
    return rules::ComputerLevel::Classic;
  return game::PlayerPreference::computerLevel();
}

}  // namespace

engine::Routine GameScene::playAI() {
  const int seat = mPlayerIndex;
  if (seat < 0 || size_t(seat) >= mPlayers.size()) co_return;
  rules::Player& p = mPlayers[size_t(seat)];
  const rules::ComputerLevel level = levelOf(seat, *mRelayMgr);
  const auto choose = [this, seat, level] { return rules::chooseComputerMove(mModel, seat, level); };

  // 1. The draw, or a pass in the first pick.
  const rules::Move draw = choose();
  if (draw.type == rules::MoveType::Pass) {
    co_await wait(0.5);
    if (seat == YOU && mRelayMgr->isConnected()) {
      // The local seat's pass online goes to the peer and is acknowledged.
      if (mModel.pass(YOU).ok()) {
        mCanTakeDiscardCard = false;
        mRelayMgr->onPass();
        mRelayMgr->ackTurnOver();
      }
      co_return;
    }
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

  // 3. Knock when the player chooses to (the classic one whenever its whole
  // hand's deadwood allows it).
  rules::Move next = choose();
  if (next.type == rules::MoveType::Knock) {
    if (!mModel.apply(next).ok()) co_return;
    if (mRelayMgr->isConnected()) mRelayMgr->onKnockByPlayer(p.mID);
    announceMove(seat, localization::LKeys::MOVEKNOCKED, nullptr, nullptr);
    const double pause = computerKnock();
    rules::Card* knockCard = mModel.knockPending() ? choose().card : nullptr;
    if (knockCard) playSfx(AudioClips::CardDraw);
    co_await wait(pause);
    if (knockCard) {
      if (discardCard(p, knockCard, false, true) && mRelayMgr->isConnected())
        mRelayMgr->onCardDiscardedByPlayer(p.mID, knockCard->mCardStr, true);
    } else if (mRelayMgr->isConnected()) {
      mRelayMgr->notifyGameOver();
    } else {
      onOfflineGameOver();
    }
    co_return;
  }

  // 4. Otherwise the least useful card goes.
  rules::Card* toDrop = next.card;
  if (!toDrop) co_return;
  playSfx(AudioClips::CardDraw);
  if (!discardCard(p, toDrop, false, true)) co_return;
  // Sent once the round took it, so the peer never hears of a refused discard.
  if (mRelayMgr->isConnected()) mRelayMgr->onCardDiscardedByPlayer(p.mID, toDrop->mCardStr, false);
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
