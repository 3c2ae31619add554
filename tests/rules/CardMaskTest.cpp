// The bit-mask readings against the card-list searches they stand in for,
// and the list searches' fast paths against the searches as the rules
// describe them, over many random hands.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "CardsFixture.h"
#include "rules/BestMelds.h"
#include "rules/CardMask.h"
#include "rules/Spread.h"

using namespace rules;
using rulestest::Cards;
using rulestest::str;

namespace {

// A random hand of `size` distinct cards, in random order.
CardList randomHand(Cards& cards, std::mt19937_64& random, size_t size) {
  static const char* const faces[] = {"a", "2", "3", "4", "5", "6", "7", "8", "9", "10", "j", "q", "k"};
  static const char* const suits[] = {"c", "s", "h", "d"};
  std::vector<std::string> all;
  for (const char* suit : suits)
    for (const char* face : faces) all.push_back(std::string(face) + "," + suit + ",");
  std::shuffle(all.begin(), all.end(), random);
  std::string text;
  for (size_t i = 0; i < size; ++i) text += all[i] + " ";
  return cards(text);
}

// Hands that are rich in melds: cards from a few neighbouring ranks only.
CardList crowdedHand(Cards& cards, std::mt19937_64& random, size_t size) {
  static const char* const faces[] = {"a", "2", "3", "4", "5", "6", "7", "8", "9", "10", "j", "q", "k"};
  static const char* const suits[] = {"c", "s", "h", "d"};
  const size_t low = random() % 9;
  std::vector<std::string> all;
  for (const char* suit : suits)
    for (size_t rank = low; rank < low + 5; ++rank) all.push_back(std::string(faces[rank]) + "," + suit + ",");
  std::shuffle(all.begin(), all.end(), random);
  std::string text;
  for (size_t i = 0; i < size && i < all.size(); ++i) text += all[i] + " ";
  return cards(text);
}

// The computer's reading as the rules describe it, by pairs of cards: runs
// grown from each start card of the rank-sorted copy, then the sets of the
// cards left, by face value in order of first appearance.
void referenceGrouping(const CardList& hand, std::vector<Meld>& melds, CardList& deadwood) {
  melds.clear();
  CardList sorted = hand;
  std::stable_sort(sorted.begin(), sorted.end(), [](Card* a, Card* b) { return a->mRank < b->mRank; });
  for (size_t start = 0; start < sorted.size(); ++start) {
    Meld meld;
    meld.addCard(sorted[start]);
    for (size_t other = 0; other < sorted.size(); ++other) {
      const Card* last = meld.mCards.back();
      if (other != start && sorted[other]->mSymbol == last->mSymbol &&
          std::abs(sorted[other]->mRank - last->mRank) == 1)
        meld.addCard(sorted[other]);
    }
    if (meld.mCards.size() >= 3) melds.push_back(meld);
  }
  CardList rest;
  for (Card* card : hand)
    if (!Meld::containsCard(melds, card)) rest.push_back(card);
  std::vector<int> faces;
  for (Card* card : rest) {
    if (std::find(faces.begin(), faces.end(), card->mFaceValue) != faces.end()) continue;
    faces.push_back(card->mFaceValue);
    Meld set;
    for (Card* other : rest)
      if (other->mFaceValue == card->mFaceValue) set.addCard(other);
    if (set.mCards.size() > 2) melds.push_back(set);
  }
  deadwood.clear();
  for (Card* card : hand)
    if (!Meld::containsCard(melds, card)) deadwood.push_back(card);
}

// The computer's discard as the rules describe it, over the list searches.
Card* referenceDiscard(const CardList& hand) {
  std::vector<Meld> melds;
  CardList deadwood;
  referenceGrouping(hand, melds, deadwood);
  std::stable_sort(deadwood.begin(), deadwood.end(), [](Card* a, Card* b) { return a->mRank < b->mRank; });
  std::vector<Meld> halves = Spread::getHalfSequences(deadwood);
  for (Card* card : deadwood)
    if (card->mCanDiscard) return card;
  for (const Meld& half : halves)
    for (Card* card : half.mCards)
      if (card->mCanDiscard) return card;
  return nullptr;
}

CardMask maskOf(const CardList& cards) {
  CardMask mask = 0;
  EXPECT_TRUE(maskOfCards(cards, mask));
  return mask;
}

}  // namespace

TEST(CardMask, CardsValuesAndCardStringsMapBothWays) {
  Cards cards;
  EXPECT_EQ(valueOf(maskOf(cards("a,c, 9,d, 10,h, j,s, q,c, k,d,"))), 1 + 9 + 10 + 10 + 10 + 10);
  EXPECT_EQ(valueOf(kAllCards), 4 * (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 30));
  for (int suit = 0; suit < kSuits; ++suit)
    for (int rank = 1; rank <= 13; ++rank) {
      const int bit = cardBit(suit, rank);
      Card* card = cards.one(cardStringOfBit(bit));
      EXPECT_EQ(bitOfCard(card), bit);
      EXPECT_EQ(bitOfCardString(card->mCardStr), bit);
    }
  CardMask mask = 0;
  EXPECT_FALSE(maskOfCards(cards("5,s, 5,s,"), mask)) << "a card twice";
  EXPECT_EQ(bitOfCardString("5,x,"), -1);
  EXPECT_EQ(cardCount(kAllCards), 52);
}

TEST(CardMask, RunsNeverWrapIntoTheNextSuit) {
  Cards cards;
  // King of diamonds (the top of the lowest lane) beside the ace and two of clubs.
  EXPECT_EQ(runCards(maskOf(cards("q,d, k,d, a,c, 2,c,"))), 0u);
  EXPECT_EQ(cardCount(runCards(maskOf(cards("j,d, q,d, k,d, a,c,")))), 3);
  EXPECT_EQ(meldsWith(maskOf(cards("q,d, k,d,")), bitOfCardString("a,c,")), false);
  EXPECT_EQ(meldsWith(maskOf(cards("q,d, k,d,")), bitOfCardString("j,d,")), true);
  EXPECT_EQ(meldsWith(maskOf(cards("q,d, 2,c,")), bitOfCardString("a,c,")), false);
  EXPECT_EQ(meldsWith(maskOf(cards("7,d, 7,s,")), bitOfCardString("7,h,")), true);
}

TEST(CardMask, ReadingsAgreeWithTheListSearchesOnRandomHands) {
  Cards cards;
  std::mt19937_64 random(2024);
  for (int trial = 0; trial < 1500; ++trial) {
    const size_t size = 10 + size_t(trial % 2);
    CardList hand = trial % 3 == 0 ? crowdedHand(cards, random, size) : randomHand(cards, random, size);
    const CardMask mask = maskOf(hand);

    std::vector<Meld> melds;
    CardList deadwood;
    referenceGrouping(hand, melds, deadwood);
    const GroupedReading grouped = readGrouped(mask);
    EXPECT_EQ(grouped.deadwood, maskOf(deadwood)) << str(hand);
    EXPECT_EQ(grouped.deadwoodValue, sumOfValues(deadwood)) << str(hand);
    EXPECT_EQ(groupedDeadwood(mask), sumOfValues(deadwood)) << str(hand);

    const BestMelds best = findBestMelds(hand);
    const BestReading reading = readBest(mask);
    EXPECT_EQ(reading.deadwoodValue, best.deadwoodValue) << str(hand);
    EXPECT_EQ(bestDeadwood(mask), best.deadwoodValue) << str(hand);
    EXPECT_EQ(reading.melded | reading.deadwood, mask);
    EXPECT_EQ(reading.melded & reading.deadwood, 0u);
    // What the best reading calls melded really is runs and sets.
    EXPECT_EQ(bestDeadwood(reading.melded), 0) << str(hand);
  }
}

TEST(CardMask, TheListSearchesKeepTheirOrderOnRandomHands) {
  Cards cards;
  std::mt19937_64 random(7);
  for (int trial = 0; trial < 1500; ++trial) {
    const size_t size = 3 + size_t(trial % 13);
    CardList hand = trial % 2 == 0 ? crowdedHand(cards, random, size) : randomHand(cards, random, size);
    Player seat;
    for (Card* card : hand) seat.addCard(card, 1);
    // One card may be the one just taken from the pile.
    if (trial % 4 == 0) hand[size_t(trial) % hand.size()]->mCanDiscard = false;

    std::vector<Meld> melds;
    CardList deadwood;
    referenceGrouping(hand, melds, deadwood);
    EXPECT_EQ(seat.groupCards(), sumOfValues(deadwood));
    EXPECT_EQ(str(seat.mMelds), str(melds)) << str(hand);
    EXPECT_EQ(str(seat.mDeadWoodList), str(deadwood)) << str(hand);

    Card* expected = referenceDiscard(hand);
    EXPECT_EQ(seat.getCardToDiscard(), expected) << str(hand);

    // The removing set search sorts its input by rank and then by suit.
    CardList forSets = hand, sortedByBoth = hand;
    std::stable_sort(sortedByBoth.begin(), sortedByBoth.end(), [](Card* a, Card* b) { return a->mRank < b->mRank; });
    std::stable_sort(sortedByBoth.begin(), sortedByBoth.end(),
                     [](Card* a, Card* b) { return int(a->mSymbol) < int(b->mSymbol); });
    std::vector<Meld> sets = Spread::getSets(forSets);
    CardList left = sortedByBoth;
    for (const Meld& set : sets)
      for (Card* card : set.mCards) removeCard(left, card);
    EXPECT_EQ(str(forSets), str(left)) << str(hand);
    for (Card* card : hand) card->mCanDiscard = true;
  }
}
