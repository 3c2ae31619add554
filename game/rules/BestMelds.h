#pragma once
// The arrangement of least deadwood: the melds a hand can form, chosen so
// that the cards left over count the least, whatever order the cards lie in.
#include <vector>

#include "Meld.h"

namespace rules {

struct BestMelds {
  std::vector<Meld> runs;  // each in rank order
  std::vector<Meld> sets;
  CardList deadwood;  // in rank order
  int deadwoodValue = 0;
};

BestMelds findBestMelds(const CardList& cards);

// The hand laid out as a player sorts it: the runs, then the sets, then the
// deadwood.
CardList sortedByBestMelds(const CardList& cards);

}  // namespace rules
