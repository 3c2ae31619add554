/*
 * Checks the searches that find runs, sets and near-runs in a hand, and the pair tests beneath
 * them. Small tables give a hand as text with the expected melds, and the run search is also
 * compared with a slow reference on random hands. Some searches leave the hand as it was, while
 * getSets and getHalfSequences take the cards they find out of the list passed in, so those tests
 * check what remains as well. The order of the melds and of the cards within them is part of what
 * is expected.
 */
#include <gtest/gtest.h>

#include <random>

#include "CardsFixture.h"
#include "rules/Spread.h"

using namespace rules;
using rulestest::Cards;
using rulestest::str;

namespace {

// One row of a search table; an empty expected text means that no meld is found.
struct SearchCase {
  const char* hand;
  const char* expected;  // melds separated by " | "
};

}  // namespace

TEST(Spread, GetSequenceFindsEachMaximalRunWhole) {
  const SearchCase cases[] = {
      {"3,s, 4,s, 5,s, 6,s, 7,s, 9,s, 4,h,", "3,s, 4,s, 5,s, 6,s, 7,s,"},
      {"7,s, 3,s, 5,s, 4,s, 6,s,", "3,s, 4,s, 5,s, 6,s, 7,s,"},
      {"q,h, k,h, a,h,", ""},  // the ace is low only
      {"3,h, a,h, 2,h,", "a,h, 2,h, 3,h,"},
      {"5,d, 6,d, 8,d, 9,d, 10,d,", "8,d, 9,d, 10,d,"},
      {"5,c, 6,c, 7,c, 9,h, 10,h, j,h, q,h,", "5,c, 6,c, 7,c, | 9,h, 10,h, j,h, q,h,"},
      {"5,c, 5,h, 6,h, 6,c, 7,h, 7,c,", "5,c, 6,c, 7,c, | 5,h, 6,h, 7,h,"},
      {"2,s, 3,h, 4,s,", ""},
      {"", ""},
  };
  Cards cards;
  for (const SearchCase& c : cases) {
    CardList hand = cards(c.hand);
    // The search needs cards in rank order, so this copy shows that any sorting is not done on the
    // caller's list.
    CardList before = hand;
    EXPECT_EQ(str(Spread::getSequence(hand, 3)), c.expected) << c.hand;
    EXPECT_EQ(hand, before) << "the input keeps its order";
  }
}

// Reference: the pair search exactly as the rule describes it, used to check
// the fast single-deck path on many random hands.
std::vector<Meld> pairSearchRuns(const CardList& cards, int minCards) {
  std::vector<Meld> result;
  CardList sorted = cards;
  // Stable, so cards that compare equal keep their hand order, which also decides the order in
  // which the runs come out.
  std::stable_sort(sorted.begin(), sorted.end(), CardRankSort{});
  for (size_t index = 0; index < sorted.size(); ++index) {
    Meld meld;
    meld.addCard(sorted[index]);
    // Each card is compared with the meld's current last card, so one pass over the sorted hand
    // can follow a whole run. The test also accepts a step down: for 5-6-7 the starts give 5-6-7,
    // 6-5 and 7-6. With a minimum of 3 the first alone is kept, with 2 all three are.
    for (size_t other = 0; other < sorted.size(); ++other)
      if (other != index && Spread::isSequence(meld.mCards.back(), sorted[other], true)) meld.addCard(sorted[other]);
    if (meld.getCardCount() >= minCards) result.push_back(meld);
  }
  return result;
}

TEST(Spread, GetSequenceAgreesWithThePairSearchOnRandomHands) {
  // Fixed seeds for the deck and the hand sizes make a failing hand come back on the next run.
  Deck deck(Random(2024));
  std::mt19937 sizes(5);
  for (int trial = 0; trial < 2000; ++trial) {
    deck.createDeck();
    // Owns the drawn cards while the hand holds plain pointers to them, so it must outlive the
    // comparisons below.
    std::vector<std::unique_ptr<Card>> owned;
    CardList hand;
    // From 1 to 14 cards, so hands too small for any run are tried too.
    int size = 1 + int(sizes() % 14);
    for (int i = 0; i < size; ++i) {
      owned.push_back(deck.getCard());
      hand.push_back(owned.back().get());
    }
    // A second copy of a card (two packs) leaves the fast path.
    if (trial % 10 == 0) {
      owned.push_back(deck.createCard(hand.front()->mCardStr));
      hand.push_back(owned.back().get());
    }
    // A minimum of 2 also lets the short downward pairs through, which a minimum of 3 would filter
    // out.
    for (int minCards : {2, 3}) {
      std::vector<Meld> expected = pairSearchRuns(hand, minCards);
      std::vector<Meld> actual = Spread::getSequence(hand, minCards);
      // Must stop here on a mismatch, as the loop below indexes both lists by the same number.
      ASSERT_EQ(actual.size(), expected.size()) << str(hand);
      for (size_t m = 0; m < actual.size(); ++m) ASSERT_EQ(actual[m].mCards, expected[m].mCards) << str(hand);
    }
  }
}

TEST(Spread, IsPureSequence) {
  Cards cards;
  // The cards need not be in order, but they must share a suit, number at least three and have no
  // gap; the ace does not follow the king.
  EXPECT_TRUE(Spread::isPureSequence(Meld(cards("7,c, 5,c, 6,c,"))));
  EXPECT_FALSE(Spread::isPureSequence(Meld(cards("5,c, 6,c, 7,c, 8,h,"))));
  EXPECT_FALSE(Spread::isPureSequence(Meld(cards("5,c, 6,c,"))));
  EXPECT_FALSE(Spread::isPureSequence(Meld(cards("5,c, 6,c, 8,c,"))));
  EXPECT_FALSE(Spread::isPureSequence(Meld(cards("q,s, k,s, a,s,"))));
}

TEST(Spread, GetAllSetsGroupsByFaceInInputOrder) {
  const SearchCase cases[] = {
      {"k,h, q,c, k,d, k,c, q,h, k,s,", "k,h, k,d, k,c, k,s,"},
      {"7,c, 7,h, 9,d, 9,s, 9,c, 7,s,", "7,c, 7,h, 7,s, | 9,d, 9,s, 9,c,"},
      {"7,c, 7,h, 2,d,", ""},
  };
  Cards cards;
  // Sets come in the order their first card appears, so the sevens precede the nines although the
  // last seven ends the hand.
  for (const SearchCase& c : cases) EXPECT_EQ(str(Spread::getAllSets(cards(c.hand))), c.expected) << c.hand;
}

TEST(Spread, GetSetsRemovesWhatItFindsAndStopsWhenOnlyOneSetCouldRemain) {
  Cards cards;
  CardList twoSevens = cards("7,c, 7,h, 3,d, 9,s,");
  EXPECT_TRUE(Spread::getSets(twoSevens).empty());
  EXPECT_EQ(twoSevens.size(), 4u);

  // After the first set three cards are left, as many as the set: the search ends.
  CardList hand = cards("7,d, 9,d, 7,c, 7,h, 9,h, 9,s,");
  std::vector<Meld> sets = Spread::getSets(hand);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(str(sets), "7,d, 7,c, 7,h,");
  EXPECT_EQ(str(hand), "9,d, 9,h, 9,s,");

  CardList withExtra = cards("7,d, 9,d, 7,c, 7,h, 9,h, 9,s, 2,c,");
  // One extra card changes the outcome: after the sevens four cards are left, more than the set's
  // three, so the nines are searched for and removed as well.
  EXPECT_EQ(Spread::getSets(withExtra).size(), 2u);
  EXPECT_EQ(str(withExtra), "2,c,");
}

TEST(Spread, IsValidSet) {
  Cards cards;
  EXPECT_TRUE(Spread::isValidSet(Meld(cards("j,c, j,h, j,s,")), 2));
  EXPECT_TRUE(Spread::isValidSet(Meld(cards("j,c, j,h, j,s, j,d,")), 2));
  // With 2 as the second argument a pair still fails and three cards pass, so the count has to
  // exceed it. A repeated suit fails as well.
  EXPECT_FALSE(Spread::isValidSet(Meld(cards("j,c, j,h,")), 2));
  EXPECT_FALSE(Spread::isValidSet(Meld(cards("j,c, q,c, j,h,")), 2));
  EXPECT_FALSE(Spread::isValidSet(Meld(cards("j,c, j,c, j,h,")), 2));
}

// In 5-7-9 the step from 5 to 7 uses up the one gap, so the 9 stays behind; in 5-7-8 the last step
// has no gap and the 8 is taken. In the last row the 3 and 4 of hearts leave 9, jack; the search
// goes on at the second position, so the jack starts and the 9 follows it.
TEST(Spread, HalfSequencesTakeAtMostOneGap) {
  const struct {
    const char* hand;
    const char* found;
    const char* left;
  } cases[] = {
      {"5,c, 7,c, 9,c,", "5,c, 7,c,", "9,c,"},
      {"5,c, 7,c, 8,c,", "5,c, 7,c, 8,c,", ""},
      {"2,h, 2,s,", "", "2,h, 2,s,"},
      {"2,c, 9,d, 10,d, k,s,", "9,d, 10,d,", "2,c, k,s,"},
      // After a removal the next start is the card now at the following position.
      {"3,h, 4,h, 9,s, j,s,", "3,h, 4,h, | j,s, 9,s,", ""},
  };
  Cards cards;
  for (const auto& c : cases) {
    CardList hand = cards(c.hand);
    EXPECT_EQ(str(Spread::getHalfSequences(hand)), c.found) << c.hand;
    EXPECT_EQ(str(hand), c.left) << c.hand;
  }
}

TEST(Spread, PairTestsAndDifferences) {
  Cards cards;
  Card* five = cards.one("5,h,");
  Card* six = cards.one("6,h,");
  Card* seven = cards.one("7,h,");
  Card* sixClubs = cards.one("6,c,");
  Card* king = cards.one("k,h,");
  EXPECT_TRUE(Spread::isSequence(five, six, true));
  EXPECT_TRUE(Spread::isSequence(six, five, true));
  EXPECT_FALSE(Spread::isSequence(five, seven, true));
  EXPECT_FALSE(Spread::isSequence(five, sixClubs, true));
  EXPECT_FALSE(Spread::isSequence(five, nullptr, true));
  EXPECT_TRUE(Spread::isHalfSequence(five, seven));
  EXPECT_FALSE(Spread::isHalfSequence(five, sixClubs));
  EXPECT_TRUE(Spread::isSet(six, sixClubs));
  // A card makes no set with itself.
  EXPECT_FALSE(Spread::isSet(six, six));
  EXPECT_EQ(Spread::getRankDifference(king, five), 8);
  // A king ranks 13 but is worth 10, so against a 5 the rank difference is 8 and the value
  // difference 5. The face difference below is 8 although the smaller card is passed first.
  EXPECT_EQ(Spread::getValueDifference(king, five), 5);
  EXPECT_EQ(Spread::getFaceValueDifference(five, king), 8);
  EXPECT_EQ(Spread::getCardStr(cards("a,s, 10,d,")), (std::vector<std::string>{"a,s,", "10,d,"}));
}
