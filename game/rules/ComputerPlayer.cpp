#include "ComputerPlayer.h"

#include "Spread.h"

namespace rules {

bool canTakeTheCard(const CardList& hand, Card* upcard) {
  if (!upcard) return false;
  CardList cards = hand;
  cards.push_back(upcard);
  for (const Meld& run : Spread::getSequence(cards, 3))
    if (containsCard(run.mCards, upcard)) return true;
  for (const Meld& set : Spread::getSets(cards))
    if (containsCard(set.mCards, upcard)) return true;
  return false;
}

bool computerShouldKnock(Player& seat) { return seat.groupCards(false) <= GameConsts::KNOCK_LIMIT; }

}  // namespace rules
