#include "BestMelds.h"

#include <algorithm>

#include "Player.h"
#include "Spread.h"

namespace rules {

namespace {

struct Candidate {
  Meld meld;
  bool isRun;
  int value;
};

// Every run of three or more inside each maximal run, and every set of
// three or four of one rank.
std::vector<Candidate> candidates(const CardList& cards) {
  std::vector<Candidate> out;
  for (const Meld& run : Spread::getSequence(cards, 3)) {
    CardList sorted = run.mCards;
    sortCards(sorted, CardRankSort{});
    for (size_t from = 0; from + 3 <= sorted.size(); ++from)
      for (size_t to = from + 3; to <= sorted.size(); ++to) {
        Meld part(CardList(sorted.begin() + std::ptrdiff_t(from), sorted.begin() + std::ptrdiff_t(to)));
        out.push_back({part, true, sumOfValues(part.mCards)});
      }
  }
  for (const Meld& set : Spread::getAllSets(cards)) {
    out.push_back({set, false, sumOfValues(set.mCards)});
    if (set.mCards.size() != 4) continue;
    for (size_t skip = 0; skip < 4; ++skip) {
      Meld three;
      for (size_t i = 0; i < 4; ++i)
        if (i != skip) three.addCard(set.mCards[i]);
      out.push_back({three, false, sumOfValues(three.mCards)});
    }
  }
  return out;
}

struct Search {
  const std::vector<Candidate>& all;
  std::vector<size_t> chosen, best;
  CardList used;
  int bestValue = -1;

  bool free(const Meld& meld) const {
    for (const Card* card : meld.mCards)
      if (containsCard(used, card)) return false;
    return true;
  }

  void run(size_t next, int value) {
    if (value > bestValue) {
      bestValue = value;
      best = chosen;
    }
    for (size_t i = next; i < all.size(); ++i) {
      if (!free(all[i].meld)) continue;
      chosen.push_back(i);
      used.insert(used.end(), all[i].meld.mCards.begin(), all[i].meld.mCards.end());
      run(i + 1, value + all[i].value);
      used.resize(used.size() - all[i].meld.mCards.size());
      chosen.pop_back();
    }
  }
};

}  // namespace

BestMelds findBestMelds(const CardList& cards) {
  const std::vector<Candidate> all = candidates(cards);
  Search search{all, {}, {}, {}};
  search.run(0, 0);
  BestMelds result;
  CardList melded;
  for (size_t i : search.best) {
    const Candidate& c = all[i];
    (c.isRun ? result.runs : result.sets).push_back(c.meld);
    melded.insert(melded.end(), c.meld.mCards.begin(), c.meld.mCards.end());
  }
  for (Card* card : cards)
    if (!containsCard(melded, card)) result.deadwood.push_back(card);
  sortCards(result.deadwood, CardRankSort{});
  result.deadwoodValue = sumOfValues(result.deadwood);
  return result;
}

CardList sortedByBestMelds(const CardList& cards) {
  BestMelds best = findBestMelds(cards);
  // The deadwood reads best grouped by suit, each suit in rank order.
  sortCards(best.deadwood, SymbolSort{});
  // Side by side, a set's card can extend the run next to it and the player's
  // reading of the hand would take it there; the layouts below differ in
  // which melds and set cards neighbour each other, and the first one that
  // reads back as the best melds is kept.
  CardList first;
  int firstDeadwood = -1;
  for (bool setsFirst : {false, true}) {
    for (size_t rotation = 0; rotation < 4; ++rotation) {
      CardList order;
      order.reserve(cards.size());
      auto addRuns = [&] {
        for (const Meld& run : best.runs) order.insert(order.end(), run.mCards.begin(), run.mCards.end());
      };
      auto addSets = [&] {
        for (const Meld& set : best.sets)
          for (size_t i = 0; i < set.mCards.size(); ++i)
            order.push_back(set.mCards[(i + rotation) % set.mCards.size()]);
      };
      if (setsFirst) {
        addSets();
        addRuns();
      } else {
        addRuns();
        addSets();
      }
      order.insert(order.end(), best.deadwood.begin(), best.deadwood.end());
      Player reader;
      reader.mCards = order;
      const int deadwood = reader.updateMelds();
      if (deadwood == best.deadwoodValue) return order;
      if (firstDeadwood < 0 || deadwood < firstDeadwood) {
        first = order;
        firstDeadwood = deadwood;
      }
    }
  }
  return first;
}

}  // namespace rules
