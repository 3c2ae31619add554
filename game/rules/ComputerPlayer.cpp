/*
 * Picks a computer seat's next move by fixed tests in order: take the upcard or not before the
 * draw, then knock, then discard. One overload works on the live seat of a Round and regroups it;
 * the other fills a scratch Player from a view and runs the same tests.
 */
#include "ComputerPlayer.h"

#include "Spread.h"

namespace rules {

bool canTakeTheCard(const CardList& hand, Card* upcard) {
  if (!upcard) return false;
  // The searches get a copy, so the caller's hand never gains the upcard.
  CardList cards = hand;
  cards.push_back(upcard);
  for (const Meld& run : Spread::getSequence(cards, 3))
    if (containsCard(run.mCards, upcard)) return true;
  for (const Meld& set : Spread::getSets(cards))
    if (containsCard(set.mCards, upcard)) return true;
  return false;
}

bool computerShouldKnock(Player& seat) { return seat.groupCards() <= GameConsts::KNOCK_LIMIT; }

Move chooseMove(Round& round, int seatIndex) {
  Player& p = round.seat(seatIndex);
  if (!p.mIsCardTaken) {
    if (p.mCanTakeDiscard && canTakeTheCard(p.mCards, round.upcard())) return {MoveType::TakeUpcard, seatIndex};
    return {p.mIsFirstPick ? MoveType::Pass : MoveType::Draw, seatIndex};
  }
  if (round.knockPending()) return {MoveType::Discard, seatIndex, p.getDiscardCardOnKnock()};
  // This call groups the hand even when the answer is no, so getCardToDiscard follows a fresh
  // grouping.
  if (computerShouldKnock(p)) return {MoveType::Knock, seatIndex};
  Card* toDrop = p.getCardToDiscard();
  // Never stall a turn: any card that may go is thrown.
  for (auto it = p.mCards.begin(); !toDrop && it != p.mCards.end(); ++it)
    if ((*it)->mCanDiscard) toDrop = *it;
  return {MoveType::Discard, seatIndex, toDrop};
}

Move chooseMove(const SeatObservation& view) {
  const int seatIndex = view.seat;
  Player p;
  p.mCards = view.hand;
  if (!view.hasDrawn) {
    if (view.mayTakeUpcard && canTakeTheCard(p.mCards, view.discardPile.back()))
      return {MoveType::TakeUpcard, seatIndex};
    return {view.firstPick ? MoveType::Pass : MoveType::Draw, seatIndex};
  }
  if (view.knockPending) {
    // The scratch seat is new on each call, so nothing has grouped it before the knock card is
    // asked for.
    p.groupCards();
    return {MoveType::Discard, seatIndex, p.getDiscardCardOnKnock()};
  }
  if (computerShouldKnock(p)) return {MoveType::Knock, seatIndex};
  Card* toDrop = p.getCardToDiscard();
  for (auto it = p.mCards.begin(); !toDrop && it != p.mCards.end(); ++it)
    if ((*it)->mCanDiscard) toDrop = *it;
  return {MoveType::Discard, seatIndex, toDrop};
}

}  // namespace rules
