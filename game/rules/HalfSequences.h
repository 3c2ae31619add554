#pragma once
// The removing search for half sequences, shared by the meld search (which
// keeps the half sequences) and the computer's discard (which only needs
// their cards). Internal to the rules.
#include "ScratchCards.h"
#include "Spread.h"

namespace rules {

// Each half sequence takes at most one step of two ranks. Its cards share one
// suit, so they stay in the order they were added. Every half sequence found
// leaves `cards` and is handed to `onHalf` as ScratchCards.
template <class OnHalf>
void removeHalfSequences(CardList& cards, OnHalf onHalf) {
  ScratchCards meld(cards.size());
  size_t index = 0;
  while (index < cards.size()) {
    meld.clear();
    meld.push(cards[index]);
    bool gapUsed = false;
    for (size_t other = 0; other < cards.size(); ++other) {
      if (other == index) continue;
      Card* visited = cards[other];
      const Card* last = meld.back();
      if (!Spread::isHalfSequence(last, visited)) continue;
      if (Spread::getRankDifference(last, visited) == 2) {
        if (!gapUsed) meld.push(visited);
        gapUsed = true;
      } else {
        meld.push(visited);
      }
    }
    if (meld.size() >= 2) {
      for (Card* card : meld) removeCard(cards, card);
      onHalf(meld);
    }
    ++index;
  }
}

}  // namespace rules
