// The turn cycle: hand-over, the local draw, take, pass and discard, and the
// end of every discard.
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "match/GameScene.h"
#include "rules/ComputerPlayer.h"
#include "services/GameConsts.h"

namespace match {

using game::AudioClips;
using game::GameConsts;
using localization::LKeys;

void GameScene::invokeSetTurn() {
  // The local seat opens odd rounds, the computer even ones.
  setTurn(mRound % 2 == 1 ? 0 : 1);
}

// Gives the turn to the player with this id and sets up the table for it: a remote seat waits for
// the peer, a computer seat starts playAI, and the local seat gets its buttons and glows.
// mIsMyTurn, which the tap handlers test first, is true afterwards just for a local seat played by
// hand.
void GameScene::setTurn(int32_t playerID) {
  if (mPlayers.empty()) return;
  rules::Player& you = mPlayers[YOU];
  mLooks.setInHand(you.mCards, true);
  reAlignCards();
  mRelayMgr->mIsWaitingForDealACK = false;

  int seat = -1;
  // The argument is matched against mID and is not used as a seat index. An unknown id leaves the
  // turn where it was.
  for (size_t i = 0; i < mPlayers.size(); ++i)
    if (mPlayers[i].mID == playerID) seat = int(i);
  if (seat < 0) return;
  // The phase is still Dealing at the first turn of a round alone, so the opening seat is fixed
  // once and later turns skip this.
  if (mModel.phase() == rules::Phase::Dealing) mModel.startPlay(seat);
  mPlayerIndex = seat;
  enableTurnIndicator(seat);
  stopTimerForOthers(seat);
  startTimer(seat);

  if (mRelayMgr->isConnected()) {
    // Connected turns: the room service fills in the peer's side.
    mWasPaused = false;
    // The peer's moves arrive through the relay, so this table just closes its own controls and
    // waits.
    if (seat != YOU) {
      mIsMyTurn = false;
      showKnockSum(false);
      showDeckGlowAnimation(false);
      showDiscardPileGlowAnimation(false);
      return;
    }
    if (isAutoplay()) {
      // Headless online play: the computer's rules play the local seat.
      mIsMyTurn = false;
      startRoutine(playAI());
      return;
    }
    if (you.mIsFirstPick) showPass(true);
    mIsMyTurn = true;
  } else if (isComputerSeat(seat)) {
    showDeckGlowAnimation(false);
    showDiscardPileGlowAnimation(false);
    showKnockSum(false);
    mIsMyTurn = false;
    startRoutine(playAI());
    return;
  } else {
    if (you.mIsFirstPick) showPass(true);
    mIsMyTurn = true;
  }
  localDeadwoodRefresh();
  // mCanTakeDiscardCard is set when a card is thrown and cleared when the local player passes.
  if (mCanTakeDiscardCard) showDiscardPileGlowAnimation(true);
  // On the first pick the choice is between the upcard and a pass, so the deck does not invite a
  // tap.
  if (!you.mIsFirstPick) showDeckGlowAnimation(true);
}

void GameScene::onTurnOver() {
  if (mPlayers.empty()) return;
  localDeadwoodRefresh();
  // The seat that has just played finishes its turn before the index moves on to the next one.
  if (mPlayerIndex >= 0 && size_t(mPlayerIndex) < mPlayers.size()) mPlayers[size_t(mPlayerIndex)].onTurnOver();
  // Turns run downwards and wrap: with two seats, 1 goes to 0, and 0 goes to -1 and from there
  // back to 1.
  --mPlayerIndex;
  if (mPlayerIndex < 0) mPlayerIndex = GameConsts::NUM_OF_PLAYERS - 1;
  setTurn(mPlayerIndex);
}

void GameScene::onDeckTap() {
  if (mPlayers.empty()) return;
  rules::Player& you = mPlayers[YOU];
  // Outside the playing phase a tap is ignored without a word; during play it is answered with the
  // reason.
  if (!mIsMyTurn) {
    if (mModel.phase() == rules::Phase::Playing) showRefusal(rules::Refusal::NotYourTurn);
    return;
  }
  // The round decides first. A refused draw returns before anything on the table has changed.
  rules::MoveResult drawn = mModel.draw(YOU);
  if (!drawn.ok()) {
    showRefusal(drawn.refusal);
    return;
  }
  mView->hideMoveLine();
  showPass(false);
  playSfx(AudioClips::CardDraw);
  you.mSelectedCards.clear();
  // An accepted draw reports the card in its first event, and the events may be read just after
  // the ok check.
  rules::Card* card = attachNode(drawn.events.front().card);
  if (!card) return;
  placeTakenCard(card);
  startRoutine(dealCard(YOU, card));
  mLooks.of(card).inHand = true;
  if (mRelayMgr->isConnected()) mRelayMgr->onAddNewCard(you.mID, card->mCardStr, GameConsts::CARD_FROM_DECK);
  showDeckGlowAnimation(false);
  showDiscardPileGlowAnimation(false);
  // The knock sum waits 0.4 s, so that it does not appear the moment the card leaves the deck.
  invoke("delayedUpdateKnockSum", 0.4, [this] { delayedUpdateKnockSum(); });
}

// The owner alone is not enough: the card must also be marked as in hand and be in the hand's
// list. The mark goes away during a knock, which locks the hand.
bool GameScene::isHandCardOfSeat0(const rules::Card* card) const {
  const CardLook* look = mLooks.find(card);
  return card->mPlayerID == YOU && look && look->inHand && rules::containsCard(mPlayers[YOU].mCards, card);
}

void GameScene::onCardTap(rules::Card* card) {
  if (!card || mPlayers.empty()) return;
  // discardACard sets the owner to -1, and the card must also be the last one in the table's own
  // pile, so a thrown card still in flight is not yet the upcard.
  const bool isUpcard =
      card->mPlayerID == -1 && card->mIsDeckCard && !mDiscardPile.empty() && mDiscardPile.back() == card;
  if (!mIsMyTurn) {
    if (isUpcard && mModel.phase() == rules::Phase::Playing) showRefusal(rules::Refusal::NotYourTurn);
    return;
  }
  rules::Player& you = mPlayers[YOU];
  if (isHandCardOfSeat0(card)) {
    // True means the card is now selected, false that the tap took the selection back. The pile
    // glow follows: it invites a throw after the draw, or a take before it.
    if (selectCard(card)) {
      if (!card->mCanDiscard) {
        showDiscardPileGlowAnimation(false);
      } else if (you.mIsCardTaken && mLooks.anySelected(you.mCards)) {
        showDiscardPileGlowAnimation(true);
      }
      you.mSelectedCards.push_back(card);
    } else {
      if (!you.mIsCardTaken && you.mCanTakeDiscard) showDiscardPileGlowAnimation(true);
      you.mSelectedCards.clear();
      if (you.mIsCardTaken) showDiscardPileGlowAnimation(false);
    }
    return;
  }
  // Only the upcard lies open on the pile; the cards under it cannot be reached.
  if (!isUpcard) return;
  // After the draw, a tap on the upcard means throwing the selected card there.
  if (you.mIsCardTaken) {
    onDiscardPileTap();
    return;
  }
  rules::MoveResult took = mModel.takeUpcard(YOU);
  if (!took.ok()) {
    showRefusal(took.refusal);
    return;
  }
  mView->hideMoveLine();
  // The round has already moved the card; the table keeps its own pile and must drop it too, or
  // the card would count as both upcard and hand card.
  rules::removeCard(mDiscardPile, card);
  mLooks.of(card).inHand = true;
  placeTakenCard(card);
  deselectSelectedCard();
  showPass(false);
  showDeckGlowAnimation(false);
  showDiscardPileGlowAnimation(false);
  startRoutine(dealCard(YOU, card));
  if (mRelayMgr->isConnected()) mRelayMgr->onAddNewCard(you.mID, card->mCardStr, GameConsts::CARD_FROM_DISCARD_PILE);
  // Realigning comes before the knock sum, because the sum reads the hand as it is laid out.
  invoke("delayedReAlign", 0.7, [this] {
    reAlignPlayerCards();
    delayedUpdateKnockSum();
  });
}

void GameScene::onPass() {
  if (mPlayers.empty() || !mIsMyTurn) return;
  rules::MoveResult passed = mModel.pass(YOU);
  if (!passed.ok()) {
    showRefusal(passed.refusal);
    return;
  }
  mView->hideMoveLine();
  mCanTakeDiscardCard = false;
  if (mRelayMgr->isConnected()) mRelayMgr->onPass();
  showPass(false);
  mIsMyTurn = false;
  showDeckGlowAnimation(false);
  showDiscardPileGlowAnimation(false);
  // A connected table reports the end of the turn and waits for the relay to name the next seat;
  // offline the hand-over runs here after 0.8 s.
  if (mRelayMgr->isConnected()) {
    mRelayMgr->ackTurnOver();
    return;
  }
  invoke("onTurnOver", 0.8, [this] { onTurnOver(); });
}

bool GameScene::onPassByOpponent() {
  if (passBySeat(LEFT)) return true;
  // passBySeat tells just whether the pass was accepted, so the round is asked again for the
  // reason.
  refusePeerMove("pass", mModel.check({rules::MoveType::Pass, LEFT, nullptr}));
  return false;
}

bool GameScene::passBySeat(int seat) {
  if (!mModel.pass(seat).ok()) return false;
  mView->showSeatStatus(seat, mView->localize(LKeys::PASS), 2.0f);
  return true;
}

void GameScene::onDiscardPileTap() {
  if (mPlayers.empty()) return;
  if (!mIsMyTurn) {
    if (mModel.phase() == rules::Phase::Playing) showRefusal(rules::Refusal::NotYourTurn);
    return;
  }
  rules::Player& you = mPlayers[YOU];
  if (!you.mIsCardTaken) {
    showRefusal(rules::Refusal::MustDrawFirst);
    return;
  }
  // The first selected card in hand order is the one thrown.
  rules::Card* card = nullptr;
  for (rules::Card* held : you.mCards)
    if (mLooks.isSelected(held)) {
      card = held;
      break;
    }
  // Nothing selected: the player is asked to pick the card to throw.
  rules::MoveResult thrown = card ? mModel.discard(YOU, card) : rules::MoveResult{rules::Refusal::CardNotHeld, {}};
  if (!thrown.ok()) {
    showRefusal(thrown.refusal);
    return;
  }

  // The turn closes before the card starts to fly, so a second tap within the 0.4 s flight cannot
  // throw another card.
  mIsMyTurn = false;
  if (Timer* t = timer(YOU)) t->stopTimer();
  mLooks.of(card).inHand = false;
  mLooks.of(card).selected = false;
  playSfx(AudioClips::CardDraw);
  discardACard(card, false);
  localDeadwoodRefresh();
  showDiscardPileGlowAnimation(false);
  if (mRelayMgr->isConnected()) {
    // The knock flag travels with the discard, so the peer can tell a knock card from a plain one.
    mRelayMgr->onCardDiscardedByPlayer(you.mID, card->mCardStr, you.mIsKnocked);
    you.mSelectedCards.clear();
  }
  startRoutine(sortAndSwapCardPositions());
  showKnockSum(false);
}

// Moves a card the round has already accepted onto the pile, at once or with a short flight. Both
// ways end in onCardDiscardComplete, which decides what comes next. In the immediate case that has
// already run when this returns.
void GameScene::discardACard(rules::Card* card, bool wasPaused) {
  mCanTakeDiscardCard = true;
  mLooks.setHighlighted(card, false);
  card->mPlayerID = -1;
  mLooks.of(card).selected = false;
  // The seat is kept by value, because mPlayerIndex may have moved on by the time the card lands.
  const int discarder = mPlayerIndex;
  engine::Node* cardNode = nodeOf(card);
  if (cardNode) {
    cardNode->setParent(mRefs.mDiscardTarget, true);
    cardNode->setAsLastSibling();
  }
  if (wasPaused || !cardNode) {
    if (cardNode) {
      cardNode->setLocalScale({1, 1, 1});
      // -720 degrees are two full turns, so the card ends upright, as it does after the animated
      // flight.
      cardNode->setLocalRotation(-720.0f);
      cardNode->setLocalPosition({});
    }
    onCardDiscardComplete(card, discarder);
  } else {
    tweens().scale(*cardNode, {1, 1, 1}, 0.1f);
    tweens().rotate(*cardNode, -720.0f, 0.4f);
    tweens().moveLocal(*cardNode, {}, 0.4f).onComplete([this, card, discarder] {
      onCardDiscardComplete(card, discarder);
    });
  }
}

void GameScene::onCardDiscardComplete(rules::Card* card, int playerIndex) {
  // The round took the card onto the pile with the move; the table's pile
  // and pace wait for it to land.
  mDiscardPile.push_back(card);
  if (mRelayMgr->isConnected()) {
    // When the round is over, the master alone reports it, so the room hears of it once. Otherwise
    // the turn is acknowledged and the seat's turn is ended here, since the offline onTurnOver
    // does not run on this path.
    if (mModel.isOver()) {
      handleDraggingCard();
      if (mRelayMgr->isMasterClient()) mRelayMgr->notifyGameOver();
    } else {
      mRelayMgr->ackTurnOver();
      if (playerIndex >= 0 && size_t(playerIndex) < mPlayers.size()) mPlayers[size_t(playerIndex)].onTurnOver();
    }
    return;
  }
  if (isAnyoneKnocked()) {
    onOfflineGameOver();
    return;
  }
  if (mModel.isOver()) {
    handleDraggingCard();
    onOfflineGameOver();
    return;
  }
  invoke("onTurnOver", 0.9, [this] { onTurnOver(); });
}

bool GameScene::canTakeTheCard(rules::Card* inCard, rules::Player& p) const {
  return rules::canTakeTheCard(p.mCards, inCard);
}

bool GameScene::discardCard(rules::Player& p, rules::Card* cardToDrop, bool /*wasPaused*/, bool isSort) {
  // The seat comes from the address, so p must be an element of mPlayers; a copy would give a
  // meaningless index.
  const int seat = int(&p - mPlayers.data());
  if (!mModel.discard(seat, cardToDrop).ok()) return false;
  mLooks.of(cardToDrop).inHand = false;
  mLooks.of(cardToDrop).selected = false;
  // A card from the other hand may lie face down, and on the pile it must be open.
  mLooks.setFaceVisible(cardToDrop, true);
  discardACard(cardToDrop, false);
  // Just the local hand is re-sorted, and just when the caller asks for it.
  if (seat == YOU && isSort) startRoutine(sortAndSwapCardPositions());
  return true;
}

bool GameScene::isAnyoneKnocked() const {
  for (const rules::Player& seat : mPlayers)
    if (seat.mIsKnocked) return true;
  return false;
}

}  // namespace match
