// What one seat sees of a round: its own cards, the pile and the other
// seat's open moves, never a card the other seat drew from the stock.
#include <gtest/gtest.h>

#include <sstream>

#include "../match/DealOrder.h"
#include "CardsFixture.h"
#include "rules/Round.h"

using namespace rules;
using rulestest::str;
using rulestest::words;

namespace {

const char* kYou = "5,h, 2,c, k,h, 7,s, a,c, 9,d, 3,h, j,s, 4,c, 10,d,";
const char* kOther = "2,d, 6,c, 8,h, q,s, 4,d, 9,c, j,h, 3,s, 7,d, k,c,";

}  // namespace

TEST(SeatObservation, ShowsTheOtherSeatsOpenMovesAndHidesItsDraws) {
  Round round{Random(3)};
  round.newRound();
  // Both leave the upcard 5,c; seat 0 draws 8,c and throws 9,d; seat 1
  // takes 9,d and throws 2,d; seat 0 draws q,d and throws it; seat 1 leaves
  // q,d, draws a,d (which seat 0 never sees) and throws 6,c.
  round.deck().setDeck(gametest::dealOrder(words(kYou), words(kOther), "5,c,", words("8,c, q,d, a,d,")));
  round.beginDeal(1);
  round.dealAll();
  round.startPlay(0);
  Player& you = round.seat(0);
  Player& other = round.seat(1);
  ASSERT_TRUE(round.pass(0).ok());
  ASSERT_TRUE(round.pass(1).ok());
  ASSERT_TRUE(round.draw(0).ok());
  ASSERT_TRUE(round.discard(0, you.getCard("9,d,")).ok());
  ASSERT_TRUE(round.takeUpcard(1).ok());

  // Seat 1 holds the card it took; it may not throw it this turn.
  SeatObservation mid = round.observe(1);
  ASSERT_NE(mid.justTaken, nullptr);
  EXPECT_EQ(mid.justTaken->mCardStr, "9,d,");
  EXPECT_TRUE(mid.hasDrawn);
  EXPECT_FALSE(mid.mayTakeUpcard);

  ASSERT_TRUE(round.discard(1, other.getCard("2,d,")).ok());
  ASSERT_TRUE(round.draw(0).ok());
  ASSERT_TRUE(round.discard(0, you.getCard("q,d,")).ok());
  ASSERT_TRUE(round.draw(1).ok());
  ASSERT_TRUE(round.discard(1, other.getCard("6,c,")).ok());

  const SeatObservation view = round.observe(0);
  EXPECT_EQ(view.seat, 0);
  EXPECT_EQ(str(view.hand), str(you.mCards));
  EXPECT_EQ(str(view.discardPile), "5,c, 2,d, q,d, 6,c,");
  EXPECT_EQ(view.opponentCardCount, 10);
  EXPECT_EQ(view.stockCount, 52 - 21 - 3);
  EXPECT_EQ(str(view.opponentTook), "9,d,");
  EXPECT_EQ(str(view.opponentHolds), "9,d,");
  EXPECT_EQ(str(view.opponentDiscarded), "2,d, 6,c,");
  // The first-pick upcard it passed, and q,d it drew over.
  EXPECT_EQ(str(view.opponentPassedOver), "5,c, q,d,");
  EXPECT_TRUE(view.mayTakeUpcard);
  EXPECT_FALSE(view.hasDrawn);
  EXPECT_EQ(view.justTaken, nullptr);

  // In the history, seat 1's dealt cards and its draw carry no card; seat
  // 0's own are named. No card of seat 1's hand appears but the one it took.
  int hiddenDeals = 0, ownDeals = 0;
  bool sawOwnDraw = false, sawTheirDraw = false;
  for (const RoundEvent& event : view.history) {
    if (event.type == RoundEventType::CardDealt) {
      if (event.seat == 1) hiddenDeals += event.card == nullptr;
      if (event.seat == 0) ownDeals += event.card != nullptr;
    }
    if (event.type == RoundEventType::CardDrawn) {
      if (event.seat == 0) sawOwnDraw = sawOwnDraw || event.card != nullptr;
      if (event.seat == 1) sawTheirDraw = sawTheirDraw || event.card != nullptr;
    }
    if (event.card && event.card->mPlayerID == 1) {
      EXPECT_EQ(event.card->mCardStr, "9,d,");
    }
  }
  EXPECT_EQ(hiddenDeals, 10);
  EXPECT_EQ(ownDeals, 10);
  EXPECT_TRUE(sawOwnDraw);
  EXPECT_FALSE(sawTheirDraw);
  // The full history names every card, for referees.
  EXPECT_EQ(round.history().size(), view.history.size());

  // Seat 1 sees seat 0's moves the same way.
  const SeatObservation theirs = round.observe(1);
  EXPECT_TRUE(theirs.opponentTook.empty());
  EXPECT_EQ(str(theirs.opponentDiscarded), "9,d, q,d,");
  EXPECT_EQ(str(theirs.opponentPassedOver), "5,c, 2,d,");
}
