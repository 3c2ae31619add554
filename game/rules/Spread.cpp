#include "Spread.h"

#include <cstdint>
#include <cstdlib>

#include "CardMask.h"
#include "HalfSequences.h"
#include "ScratchCards.h"

namespace rules {

std::vector<Meld> Spread::getSequence(const CardList& cards, int minCardsInSeq) {
  return checkSequence(cards, true, minCardsInSeq);
}

namespace {

// The run search for a single deck, from the cards' bit mask: each maximal
// block of one suit is one run, collected from its lowest card upward. It
// answers exactly as the pair search below whenever every card has a known
// suit and rank and no card is there twice. The pair search orders its melds
// by their lowest cards in the rank-sorted copy, which is by rank and, among
// equal ranks, by the input's order.
void findRunsByMask(const CardList& cards, CardMask hand, int minCardsInSeq, std::vector<Meld>& result) {
  const CardMask runs = runCards(hand);
  if (!runs) return;
  Card* byBit[64];
  int slotOfBit[64];
  for (size_t slot = 0; slot < cards.size(); ++slot) {
    const int bit = bitOfCard(cards[slot]);
    byBit[bit] = cards[slot];
    slotOfBit[bit] = int(slot);
  }
  int lows[16];
  size_t count = 0;
  for (CardMask starts = runs & ~(runs << 1); starts; starts &= starts - 1) {
    const int bit = lowestBit(starts);
    int length = 0;
    while (runs & bitMask(bit + length)) ++length;
    if (length < minCardsInSeq) continue;
    size_t at = count++;
    const auto before = [&](int a, int b) {
      return rankOfBit(a) != rankOfBit(b) ? rankOfBit(a) < rankOfBit(b) : slotOfBit[a] < slotOfBit[b];
    };
    for (; at > 0 && before(bit, lows[at - 1]); --at) lows[at] = lows[at - 1];
    lows[at] = bit;
  }
  for (size_t i = 0; i < count; ++i) {
    CardList run;
    for (int bit = lows[i]; runs & bitMask(bit); ++bit) run.push_back(byBit[bit]);
    result.emplace_back(std::move(run));
  }
}

// Counts the cards of each face value; false when a face value is outside
// the table, in which case the callers search without the counts.
bool countFaces(const CardList& cards, int (&counts)[16]) {
  for (int& count : counts) count = 0;
  for (const Card* card : cards) {
    if (card->mFaceValue < 0 || card->mFaceValue > 15) return false;
    ++counts[card->mFaceValue];
  }
  return true;
}

}  // namespace

// Each start card grows a meld only from its most recently added card; over
// the rank-sorted copy this yields one meld per maximal block of the wanted
// length, started at the block's lowest card.
std::vector<Meld> Spread::checkSequence(const CardList& cards, bool isRank, int minCardsInSeq) {
  std::vector<Meld> result;
  if (cards.empty()) return result;
  CardMask hand = 0;
  if (isRank && minCardsInSeq >= 3 && maskOfCards(cards, hand)) {
    findRunsByMask(cards, hand, minCardsInSeq, result);
    return result;
  }
  ScratchCards sorted(cards.size());
  sorted.assign(cards.begin(), cards.end());
  sortCards(sorted.begin(), sorted.end(), CardRankSort{});

  ScratchCards meld(cards.size());
  for (size_t index = 0; index < sorted.size(); ++index) {
    meld.clear();
    meld.push(sorted[index]);
    for (size_t other = 0; other < sorted.size(); ++other) {
      if (other == index) continue;
      if (isSequence(meld.back(), sorted[other], isRank)) meld.push(sorted[other]);
    }
    if (int(meld.size()) >= minCardsInSeq) result.emplace_back(meld.toList());
  }
  return result;
}

bool Spread::isSequence(const Card* nextCard, const Card* card, bool isRank) {
  if (!nextCard || !card || nextCard->mSymbol != card->mSymbol) return false;
  int difference = isRank ? getRankDifference(nextCard, card) : getValueDifference(nextCard, card);
  return difference == 1;
}

bool Spread::isPureSequence(const Meld& meld) {
  if (meld.mCards.size() <= 2) return false;
  ScratchCards sorted(meld.mCards.size());
  sorted.assign(meld.mCards.begin(), meld.mCards.end());
  sortCards(sorted.begin(), sorted.end(), CardRankSort{});
  CardSymbols suit = sorted[0]->mSymbol;
  for (const Card* card : sorted)
    if (card->mSymbol != suit) return false;
  for (size_t i = 1; i < sorted.size(); ++i)
    if (sorted[i]->mRank - sorted[i - 1]->mRank != 1) return false;
  return true;
}

std::vector<Meld> Spread::getAllSets(const CardList& cards) {
  std::vector<Meld> result;
  int counts[16];
  bool counted = countFaces(cards, counts);
  ScratchCards firsts(cards.size());  // the first card of each face value seen
  ScratchCards meld(cards.size());
  for (Card* first : cards) {
    if (counted && counts[first->mFaceValue] < 3) continue;  // cannot form a group
    bool seen = false;
    for (const Card* earlier : firsts) seen = seen || earlier->mFaceValue == first->mFaceValue;
    if (seen) continue;
    firsts.push(first);
    meld.clear();
    for (Card* card : cards)
      if (card->mFaceValue == first->mFaceValue) meld.push(card);
    if (meld.size() > 2) result.emplace_back(meld.toList());
  }
  return result;
}

std::vector<Meld> Spread::getSets(CardList& cards) {
  std::vector<Meld> result;
  CardMask hand = 0;
  if (maskOfCards(cards, hand)) {
    // Sorted by rank and then, keeping that order, by suit: for distinct
    // cards of one deck that is the order of their bits.
    Card* byBit[64];
    for (Card* card : cards) byBit[bitOfCard(card)] = card;
    size_t at = 0;
    for (CardMask left = hand; left; left &= left - 1) cards[at++] = byBit[lowestBit(left)];
    if (!setCards(hand)) return result;
  } else {
    sortCards(cards, CardRankSort{});
    sortCards(cards, SymbolSort{});
  }
  // A set holds only cards of its start card's face value, so a face value
  // with fewer than three cards left cannot start one.
  int counts[16];
  bool counted = countFaces(cards, counts);
  ScratchCards meld(cards.size());
  size_t index = 0;
  while (index < cards.size()) {
    if (counted && counts[cards[index]->mFaceValue] < 3) {
      ++index;
      continue;
    }
    meld.clear();
    meld.push(cards[index]);
    for (size_t other = 0; other < cards.size(); ++other) {
      if (other == index) continue;
      if (isSet(cards[other], meld.back())) meld.push(cards[other]);
    }
    if (counted) counts[meld[0]->mFaceValue] -= meld.size() > 2 ? int(meld.size()) : 0;
    if (meld.size() > 2) {
      for (Card* card : meld) removeCard(cards, card);
      result.emplace_back(meld.toList());
      if (cards.size() == meld.size()) break;
    }
    ++index;
  }
  return result;
}

bool Spread::isSet(const Card* card, const Card* other) {
  return card && other && other->mSymbol != card->mSymbol && other->mFaceValue == card->mFaceValue;
}

bool Spread::isValidSet(const Meld& meld, int cardCount) {
  if (cardCount >= meld.getCardCount()) return false;
  ScratchCards sorted(meld.mCards.size());
  sorted.assign(meld.mCards.begin(), meld.mCards.end());
  sortCards(sorted.begin(), sorted.end(), SymbolSort{});
  for (size_t i = 1; i < sorted.size(); ++i) {
    if (sorted[i]->mRank != sorted[i - 1]->mRank) return false;
    if (sorted[i]->mSymbol == sorted[i - 1]->mSymbol) return false;
  }
  return true;
}

std::vector<Meld> Spread::getHalfSequences(CardList& cards) {
  std::vector<Meld> result;
  removeHalfSequences(cards, [&result](const ScratchCards& half) { result.emplace_back(half.toList()); });
  return result;
}

bool Spread::isHalfSequence(const Card* nextCard, const Card* card) {
  if (!nextCard || !card || nextCard->mSymbol != card->mSymbol) return false;
  int difference = getRankDifference(nextCard, card);
  return difference == 1 || difference == 2;
}

int Spread::getRankDifference(const Card* card, const Card* nextCard) {
  return std::abs(card->mRank - nextCard->mRank);
}

int Spread::getValueDifference(const Card* card, const Card* nextCard) {
  return std::abs(card->mValue - nextCard->mValue);
}

int Spread::getFaceValueDifference(const Card* card, const Card* nextCard) {
  return std::abs(card->mFaceValue - nextCard->mFaceValue);
}

}  // namespace rules
