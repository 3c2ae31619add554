#pragma once
// An ordered group of cards: a run, a set, a half sequence, or a group read
// back from a meld string. The type does not record which; the tests in
// Spread decide that from the cards whenever it matters.
#include <string>
#include <vector>

#include "Card.h"

namespace rules {

class Meld {
 public:
  CardList mCards;

  Meld() = default;
  explicit Meld(CardList cards) : mCards(std::move(cards)) {}

  void addCard(Card* go) { mCards.push_back(go); }
  void addCards(const CardList& cards) { mCards.insert(mCards.end(), cards.begin(), cards.end()); }
  void addCardAt(Card* go, int index);
  void removeCard(Card* go) { rules::removeCard(mCards, go); }
  // Removes the first card equal by value (same suit and face).
  void removeCardByValue(const Card& cardToRem);
  void clear() { mCards.clear(); }
  const Card* getLastCard() const { return mCards.empty() ? nullptr : mCards.back(); }
  int getCardCount() const { return int(mCards.size()); }
  CardList& getAllCards() { return mCards; }
  const CardList& getAllCards() const { return mCards; }
  void symSort() { sortCards(mCards, SymbolSort{}); }
  void rankSort() { sortCards(mCards, CardRankSort{}); }
  Card* getCard(const std::string& card) const;

  static CardList getAllCards(const std::vector<Meld>& melds);
  static bool containsCard(const std::vector<Meld>& melds, const Card* card);
  // Every card of `set` is also in `unionSet`.
  static bool containsMeld(const Meld& set, const Meld& unionSet);
  // Position at which `inCard` would join `meld` as a run (isSeq) or a set; -1 if it does not fit.
  static int isUseful(const Meld& meld, Card* inCard, bool isSeq);
  // The cards of `cards` that together extend the run `srcMeld`, in ascending rank.
  static CardList getUsefulDeadwoods(const Meld& srcMeld, const CardList& cards);
  static std::string toString(const CardList& cards);
  static std::string toString(const std::vector<Meld>& melds);
};

}  // namespace rules
