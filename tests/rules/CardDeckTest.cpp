/*
 * Checks single cards, the text form they are made from, the deck that deals them and the basics
 * of a player's seat. Cards are written as strings such as "10,s,", and the deck keeps its order
 * as a list of them, making a card object only when one is dealt. Dealing moves a position through
 * that list and leaves the list as it is. Decks get a seeded random source, so their order can be
 * repeated.
 */
#include <gtest/gtest.h>

#include <set>

#include "CardsFixture.h"
#include "rules/CardString.h"

using namespace rules;
using rulestest::Cards;

namespace {

// Three numbers that differ for court cards: a jack has rank 11, value 10 and face value 11. The
// name is the suit letter followed by the rank, as in C11.
struct CardCase {
  const char* text;
  CardSymbols suit;
  FaceCards face;
  int rank, value, faceValue;
  const char* name;
};

}  // namespace

TEST(Card, ValuesAndNameComeFromTheCardString) {
  const CardCase cases[] = {
      {"10,s,", CardSymbols::Spade, FaceCards::Ten, 10, 10, 10, "S10"},
      {"j,c,", CardSymbols::Club, FaceCards::Jack, 11, 10, 11, "C11"},
      {"q,d,", CardSymbols::Diamond, FaceCards::Queen, 12, 10, 12, "D12"},
      {"k,c,", CardSymbols::Club, FaceCards::King, 13, 10, 13, "C13"},
      {"a,h,", CardSymbols::Heart, FaceCards::Ace, 1, 1, 1, "H1"},
      {"2,d,", CardSymbols::Diamond, FaceCards::Two, 2, 2, 2, "D2"},
  };
  Cards cards;
  for (const CardCase& c : cases) {
    SCOPED_TRACE(c.text);
    Card* card = cards.one(c.text);
    EXPECT_EQ(card->mSymbol, c.suit);
    EXPECT_EQ(card->mFaceCard, c.face);
    EXPECT_EQ(card->mRank, c.rank);
    EXPECT_EQ(card->mValue, c.value);
    EXPECT_EQ(card->mFaceValue, c.faceValue);
    EXPECT_EQ(card->mCardStr, c.text);
    EXPECT_EQ(card->toString(), c.name);
    EXPECT_FALSE(card->mIsDeckCard);
    EXPECT_TRUE(card->mCanDiscard);
  }
}

// Two separate objects count as the same card when their suit and face match, and comparing with
// null gives false.
TEST(Card, CompareIsByValue) {
  Cards cards;
  Card* a = cards.one("7,c,");
  Card* b = cards.one("7,c,");
  EXPECT_TRUE(a->compare(b));
  EXPECT_FALSE(a->compare(cards.one("7,d,")));
  EXPECT_FALSE(a->compare(nullptr));
}

TEST(Card, MalformedStringsNeverCrash) {
  Cards cards;
  Card* noSuit = cards.one("5,x,");
  EXPECT_EQ(noSuit->mSymbol, CardSymbols::None);
  Card* noNumber = cards.one("zz,s,");
  EXPECT_EQ(noNumber->mValue, 0);
  // A number after the second comma is read as the deck the card belongs to.
  EXPECT_EQ(cards.one("3,h,2")->mDeck, 2);
}

TEST(CardString, OnlyTheGamesOwnFormIsAccepted) {
  // The accepted form is a face, a comma, a suit and a closing comma, in lower case. An ace is
  // written a, so 1 is refused.
  for (const char* good : {"10,s,", "a,h,", "j,c,", "2,d,", "k,s,"}) EXPECT_TRUE(isCardString(good)) << good;
  for (const char* bad : {"", "10,s", "A,h,", "1,s,", "11,c,", "10,x,", "10,s,,", ",s,", "10,,", "js,"})
    EXPECT_FALSE(isCardString(bad)) << bad;
}

TEST(Deck, FreshDeckHoldsEachCardOnceAndCountsDown) {
  Deck deck(Random(42));
  deck.createDeck();
  ASSERT_EQ(deck.mDeck.size(), 52u);
  std::set<std::string> distinct(deck.mDeck.begin(), deck.mDeck.end());
  EXPECT_EQ(distinct.size(), 52u);
  for (const std::string& card : deck.mDeck) EXPECT_TRUE(isCardString(card)) << card;
  EXPECT_EQ(deck.getCount(), 52);
  EXPECT_FALSE(deck.isEmpty());

  std::vector<std::unique_ptr<Card>> dealt;
  // After 49 deals three cards remain and the deck is not yet empty. The 50th leaves two, and
  // isEmpty already answers true, though both can still be dealt. Only the 53rd call returns null.
  for (int i = 0; i < 49; ++i) dealt.push_back(deck.getCard());
  EXPECT_FALSE(deck.isEmpty());
  dealt.push_back(deck.getCard());
  EXPECT_EQ(deck.getCount(), 2);
  EXPECT_TRUE(deck.isEmpty());
  dealt.push_back(deck.getCard());
  dealt.push_back(deck.getCard());
  EXPECT_EQ(deck.getCard(), nullptr);
}

// The same seed gives the same order, and seeds 7 and 8 give different ones. ShuffleList takes the
// cards out of the list it is passed, so a caller who still needs that list must copy it first.
TEST(Deck, ShuffleIsSeededAndEmptiesTheInput) {
  Deck a(Random(7)), b(Random(7)), c(Random(8));
  a.createDeck();
  b.createDeck();
  c.createDeck();
  EXPECT_EQ(a.mDeck, b.mDeck);
  EXPECT_NE(a.mDeck, c.mDeck);

  std::vector<std::string> list = {"1", "2", "3"};
  std::vector<std::string> out = a.ShuffleList(list);
  EXPECT_TRUE(list.empty());
  std::sort(out.begin(), out.end());
  EXPECT_EQ(out, (std::vector<std::string>{"1", "2", "3"}));
}

TEST(Deck, SetDeckKeepsThePointerAndGetCardByNameKeepsTheOrder) {
  Deck deck(Random(1));
  deck.createDeck();
  deck.getCard();
  deck.getCard();
  // Reversing the list gives an order unlike the old one. Two cards are already dealt and setDeck
  // leaves the position at 2, so the next card is order[2].
  std::vector<std::string> order(deck.mDeck.rbegin(), deck.mDeck.rend());
  deck.setDeck(order);
  EXPECT_EQ(deck.mDeckTopPtr, 2);
  EXPECT_EQ(deck.getCard()->mCardStr, order[2]);

  // Asking for a card by name moves the position from 3 to 4 just as a normal deal does, yet the
  // order stays. An unknown name returns null and moves nothing.
  std::unique_ptr<Card> named = deck.getCard(order[40]);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->mCardStr, order[40]);
  EXPECT_EQ(deck.mDeck, order);
  EXPECT_EQ(deck.mDeckTopPtr, 4);
  EXPECT_EQ(deck.getCard("nothing"), nullptr);
  EXPECT_EQ(deck.mDeckTopPtr, 4);
}

TEST(Deck, FactoryMakesTheCardObjects) {
  Deck deck(Random(1));
  int made = 0;
  deck.CARD_THEME = 2;
  // The factory runs once per dealt card, not while the deck is created, and receives the theme
  // set above. It returns a blank card, and the deck fills in the card string.
  deck.setCardFactory([&](int32_t theme) {
    EXPECT_EQ(theme, 2);
    ++made;
    return std::make_unique<Card>();
  });
  deck.createDeck();
  auto card = deck.getCard();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(card->mCardStr, deck.mDeck[0]);
}

TEST(Player, SeatBasics) {
  Cards cards;
  Player seat;
  Card* seven = cards.one("7,c,");
  Card* king = cards.one("k,h,");
  seat.addCard(seven, 0);
  seat.addCard(king, 1);
  EXPECT_EQ(seat.getCard("k,h,"), king);
  EXPECT_EQ(seat.getCard("k,s,"), nullptr);
  // The argument is another object of equal value, and the card held in the hand is what comes
  // back.
  EXPECT_EQ(seat.findHandCard(cards.one("7,c,")), seven);

  seat.removeCard(seven, 0);
  seat.removeCard(seven, 0);  // not held: nothing happens
  EXPECT_EQ(seat.mCards.size(), 1u);

  seat.mRoundPoints = {25, 0, 31};
  EXPECT_EQ(seat.getTotalPoints(), 56);
  // False clears the hand but keeps the round points, 25 + 0 + 31 = 56. True clears the points as
  // well.
  seat.setDefaults(false);
  EXPECT_TRUE(seat.isCardsEmpty());
  EXPECT_EQ(seat.getTotalPoints(), 56);
  seat.setDefaults(true);
  EXPECT_EQ(seat.getTotalPoints(), 0);
}
