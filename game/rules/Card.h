#pragma once
// One playing card: what it is and where the rules have it. A card is a
// plain object owned by the round that dealt it; every list holds Card* and
// two entries are the same card only when they are the same pointer. How it
// looks belongs to the table that shows it.
#include <cstdint>
#include <string>
#include <vector>

#include "GameConsts.h"

namespace rules {

class Card {
 public:
  CardSymbols mSymbol = CardSymbols::None;
  FaceCards mFaceCard = FaceCards::None;
  int32_t mDeck = 0;
  int32_t mValue = 0;        // deadwood value
  int32_t mFaceValue = 0;    // 1 (Ace) .. 13 (King)
  int32_t mRank = 0;         // order within a suit; Ace is low only
  bool mIsDeckCard = false;  // on the stock or the pile
  int32_t mPlayerID = 0;     // the seat that holds it; -1 on the pile
  bool mCanDiscard = true;   // false for the card just taken from the pile
  std::string mCardStr;
  std::string mName;  // the card's name, as toString() gives it

  bool compare(const Card* otherCard) const;
  std::string toString() const;
};

using CardList = std::vector<Card*>;

// Comparers: order by one key only; sortCards keeps equal keys in their order.
struct CardRankSort {
  bool operator()(const Card* a, const Card* b) const { return a->mRank < b->mRank; }
};
struct SymbolSort {
  bool operator()(const Card* a, const Card* b) const { return int(a->mSymbol) < int(b->mSymbol); }
};

// Stable insertion sort: hands hold at most a dozen cards, and this needs no
// temporary buffer.
template <class It, class Less>
void sortCards(It first, It last, Less less) {
  if (first == last) return;
  for (It i = first + 1; i != last; ++i) {
    Card* moving = *i;
    It j = i;
    while (j != first && less(moving, *(j - 1))) {
      *j = *(j - 1);
      --j;
    }
    *j = moving;
  }
}

template <class Less>
void sortCards(CardList& cards, Less less) {
  sortCards(cards.begin(), cards.end(), less);
}

bool containsCard(const CardList& cards, const Card* card);
// Removes the first occurrence; false when absent.
bool removeCard(CardList& cards, const Card* card);
int sumOfValues(const CardList& cards);
std::vector<std::string> cardStrings(const CardList& cards);

}  // namespace rules
