/*
 * Edits a group of cards and answers questions about it, such as membership, where one more card
 * would fit, and which loose cards lengthen a run. Groups hold plain card pointers and never
 * delete a card. Tests that need a changed group work on a copy and leave the rules to Spread, so
 * the caller's meld stays as it was.
 */
#include "Meld.h"

#include <algorithm>

#include "Spread.h"

namespace rules {

// A negative index inserts at the front, and one past the end appends.
void Meld::addCardAt(Card* go, int index) {
  index = std::clamp(index, 0, int(mCards.size()));
  mCards.insert(mCards.begin() + index, go);
}

void Meld::removeCardByValue(const Card& cardToRem) {
  auto it = std::find_if(mCards.begin(), mCards.end(), [&](const Card* card) { return cardToRem.compare(card); });
  if (it != mCards.end()) mCards.erase(it);
}

Card* Meld::getCard(const std::string& card) const {
  for (Card* go : mCards)
    if (go->mCardStr == card) return go;
  return nullptr;
}

CardList Meld::getAllCards(const std::vector<Meld>& melds) {
  CardList all;
  for (const Meld& meld : melds) all.insert(all.end(), meld.mCards.begin(), meld.mCards.end());
  return all;
}

bool Meld::containsCard(const std::vector<Meld>& melds, const Card* card) {
  for (const Meld& meld : melds)
    if (rules::containsCard(meld.mCards, card)) return true;
  return false;
}

// An empty `set` is contained in anything.
bool Meld::containsMeld(const Meld& set, const Meld& unionSet) {
  for (const Card* card : set.mCards)
    if (!rules::containsCard(unionSet.mCards, card)) return false;
  return true;
}

int Meld::isUseful(const Meld& meld, Card* inCard, bool isSeq) {
  if (!inCard) return -1;
  // The trial meld is a copy. For the run 5-6-7, a 4 gives position 0 after sorting and an 8 gives
  // 3.
  Meld temp(meld.mCards);
  temp.addCard(inCard);
  if (isSeq) {
    if (!Spread::isPureSequence(temp)) return -1;
    temp.rankSort();
  } else if (!Spread::isValidSet(temp, 2)) {
    return -1;
  }
  for (size_t i = 0; i < temp.mCards.size(); ++i) {
    const Card* card = temp.mCards[i];
    if (card->mRank == inCard->mRank && card->mSymbol == inCard->mSymbol) return int(i);
  }
  return -1;
}

CardList Meld::getUsefulDeadwoods(const Meld& srcMeld, const CardList& cards) {
  CardList useful;
  if (srcMeld.mCards.empty()) return useful;
  CardSymbols suit = srcMeld.mCards.front()->mSymbol;
  CardList sameSuit;
  for (Card* card : cards)
    if (card->mSymbol == suit) sameSuit.push_back(card);
  if (sameSuit.empty()) return useful;

  CardList group = srcMeld.mCards;
  group.insert(group.end(), sameSuit.begin(), sameSuit.end());
  // Only a run holding the whole source meld extends it; with 5-6-7 and loose 8, 9 and jack, the
  // answer is 8 and 9. If several runs qualify, the last replaces the earlier answer.
  for (const Meld& run : Spread::getSequence(group, 3)) {
    if (!containsMeld(srcMeld, run)) continue;
    useful.clear();
    for (Card* card : run.mCards)
      if (!rules::containsCard(srcMeld.mCards, card)) useful.push_back(card);
  }
  return useful;
}

std::string Meld::toString(const CardList& cards) {
  std::string text;
  for (const Card* card : cards) text += card->toString() + " ";
  return text;
}

std::string Meld::toString(const std::vector<Meld>& melds) {
  std::string text;
  for (const Meld& meld : melds) text += toString(meld.mCards) + "\n-----------\n";
  return text;
}

}  // namespace rules
