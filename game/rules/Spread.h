#pragma once
// Finding runs, sets and half sequences in a list of cards.
// Terms: a run is three or more cards of one suit in consecutive ranks (Ace
// low only); a set is three or four cards of one rank in different suits; a
// half sequence is two or more cards of one suit, each within one or two
// ranks of the card added before it.
#include <string>
#include <vector>

#include "Meld.h"

namespace rules {

class Spread {
 public:
  // All maximal runs of at least `minCardsInSeq` cards; the input keeps its order.
  static std::vector<Meld> getSequence(const CardList& cards, int minCardsInSeq);
  static std::vector<Meld> checkSequence(const CardList& cards, bool isRank, int minCardsInSeq);
  static bool isSequence(const Card* nextCard, const Card* card, bool isRank);
  static bool isPureSequence(const Meld& meld);

  // Every group of three or more cards of one face value; the input is unchanged.
  static std::vector<Meld> getAllSets(const CardList& cards);
  // The removing search: sorts `cards` and removes the cards of each set found.
  static std::vector<Meld> getSets(CardList& cards);
  static bool isSet(const Card* card, const Card* other);
  static bool isValidSet(const Meld& meld, int cardCount);

  // The removing search for half sequences; `cards` keeps only the cards in none.
  static std::vector<Meld> getHalfSequences(CardList& cards);
  static bool isHalfSequence(const Card* nextCard, const Card* card);

  static int getRankDifference(const Card* card, const Card* nextCard);
  static int getValueDifference(const Card* card, const Card* nextCard);
  static int getFaceValueDifference(const Card* card, const Card* nextCard);
  static std::vector<std::string> getCardStr(const CardList& cards) { return cardStrings(cards); }
  static std::string log(const CardList& cards) { return Meld::toString(cards); }
};

}  // namespace rules
