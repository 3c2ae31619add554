/*
 * Checks the operations on one meld and on lists of melds: where a card fits, which deadwood
 * extends a run, and how cards are found, inserted, removed, sorted and printed. Melds refer to
 * cards they do not own, so some checks compare pointers and others compare card strings.
 */
#include <gtest/gtest.h>

#include "CardsFixture.h"
#include "rules/Meld.h"

using namespace rules;
using rulestest::Cards;
using rulestest::str;

TEST(Meld, IsUsefulGivesTheInsertPosition) {
  Cards cards;
  Meld run(cards("4,s, 5,s, 6,s,"));
  Meld sevens(cards("7,c, 7,h, 7,s,"));
  const struct {
    Meld* meld;
    const char* card;
    bool isSeq;
    int expected;
  } cases[] = {
      {&run, "3,s,", true, 0},   {&run, "7,s,", true, 3},     {&run, "8,s,", true, -1},     {&run, "7,h,", true, -1},
      {&run, "7,s,", false, -1}, {&sevens, "7,d,", false, 3}, {&sevens, "8,d,", false, -1}, {&sevens, "7,d,", true, -1},
  };
  for (const auto& c : cases) {
    int before = c.meld->getCardCount();
    // The result is an index for addCardAt(): 0 puts 3,s, before 4-5-6 and 3 puts 7,s, after it,
    // while -1 means no fit. The flag must match the kind of meld, or even a fitting card gets -1.
    EXPECT_EQ(Meld::isUseful(*c.meld, cards.one(c.card), c.isSeq), c.expected) << c.card;
    EXPECT_EQ(c.meld->getCardCount(), before) << "the meld itself is not changed";
  }
  EXPECT_EQ(Meld::isUseful(run, nullptr, true), -1);
}

TEST(Meld, UsefulDeadwoodsExtendARunOnBothSidesAndThroughEachOther) {
  Cards cards;
  // The 8,c, fits only once 9,c, has joined, although it comes later in the input; the result is
  // in rank order.
  EXPECT_EQ(str(Meld::getUsefulDeadwoods(Meld(cards("10,c, j,c, q,c,")), cards("k,c, 9,c, 8,c, k,h,"))),
            "8,c, 9,c, k,c,");
  EXPECT_EQ(str(Meld::getUsefulDeadwoods(Meld(cards("5,h, 6,h, 7,h,")), cards("8,h, 9,h, 3,h,"))), "8,h, 9,h,");
  EXPECT_TRUE(Meld::getUsefulDeadwoods(Meld(cards("5,h, 6,h, 7,h,")), cards("9,h, 3,h,")).empty());
  // A fourth nine is not reported, because only runs are extended here.
  EXPECT_TRUE(Meld::getUsefulDeadwoods(Meld(cards("9,c, 9,h, 9,s,")), cards("10,c, j,c, 9,d,")).empty());
  EXPECT_TRUE(Meld::getUsefulDeadwoods(Meld(), cards("9,h,")).empty());
}

TEST(Meld, ListOperations) {
  Cards cards;
  CardList hand = cards("2,c, 3,c, 4,c, 9,d, 9,h, 9,s,");
  Meld run(CardList(hand.begin(), hand.begin() + 3));
  Meld set(CardList(hand.begin() + 3, hand.end()));
  std::vector<Meld> melds = {run, set};

  EXPECT_EQ(Meld::getAllCards(melds), hand);
  EXPECT_TRUE(Meld::containsCard(melds, hand[4]));
  EXPECT_FALSE(Meld::containsCard(melds, cards.one("9,c,")));
  EXPECT_FALSE(Meld::containsCard({}, hand[0]));
  // The first argument is the part and the second the whole; the cards need not be neighbours in
  // it.
  EXPECT_TRUE(Meld::containsMeld(Meld({hand[0], hand[2]}), run));
  EXPECT_FALSE(Meld::containsMeld(set, run));

  Meld m;
  m.addCardAt(hand[1], 0);
  m.addCardAt(hand[0], 0);
  m.addCardAt(hand[2], 2);
  EXPECT_EQ(m.mCards, run.mCards);
  EXPECT_EQ(m.getLastCard(), hand[2]);
  EXPECT_EQ(m.getCard("3,c,"), hand[1]);
  m.removeCardByValue(*cards.one("3,c,"));  // equal by value, another object
  EXPECT_EQ(str(m.mCards), "2,c, 4,c,");
  // Removing a card the meld does not hold changes nothing.
  m.removeCard(hand[5]);
  EXPECT_EQ(m.getCardCount(), 2);
  m.clear();
  EXPECT_EQ(m.getLastCard(), nullptr);

  Meld mixed(cards("9,s, 2,d, 5,h, a,c,"));
  mixed.rankSort();
  EXPECT_EQ(str(mixed.mCards), "a,c, 2,d, 5,h, 9,s,");
  mixed.symSort();
  // Suits sort as diamonds, clubs, hearts, spades, so the deuce of diamonds now precedes the ace
  // of clubs.
  EXPECT_EQ(str(mixed.mCards), "2,d, a,c, 5,h, 9,s,");
  EXPECT_EQ(Meld::toString(mixed.mCards), "D2 C1 H5 S9 ");
}
