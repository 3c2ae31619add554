#pragma once
// The computer opponent's choices; the match controller and the tools share them.
#include "Player.h"
#include "Round.h"

namespace rules {

// The upcard is worth taking when, among the hand plus the upcard, it belongs
// to a run of three or more or, failing that, to a set of the removing search.
bool canTakeTheCard(const CardList& hand, Card* upcard);

// The computer knocks right after drawing when the deadwood of its whole
// eleven-card hand, still including the card to be thrown, is at most 10.
// Groups the seat's cards as a side effect.
bool computerShouldKnock(Player& seat);

// The computer's next move for `seat` in its turn, from what that seat may
// see: before its draw the upcard, a pass in the first pick, or the stock;
// after it a knock, the knock card, or the least useful card. Regroups the
// seat's evaluation.
Move chooseMove(Round& round, int seat);

// The same choice from one seat's view alone, as an engine that is told the
// game line by line makes it: a scratch seat with the view's hand is grouped,
// the view's cards keep their flags.
Move chooseMove(const SeatObservation& view);

}  // namespace rules
