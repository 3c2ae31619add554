/*
 * Follows the opening of a round on a scripted deck, from the stake through the alternate deal and
 * the upcard to the local player's first turn. The deck order is known, so each card's place can
 * be checked exactly. Simulated time only moves when a test advances it, so the checks must stay
 * in the order of the events.
 */
#include "Hands.h"
#include "MatchFixture.h"
#include "services/PlayerPreference.h"

using namespace matchtest;
using game::AudioClips;

namespace {

class DealTest : public MatchFixture {};

}  // namespace

TEST_F(DealTest, FreshTableSeatsDealsAlternatelyAndTurnsTheUpcard) {
  const auto order = dealOrder(kLooseHand, kLooseOpponent, "6,s,");
  makeScriptedTable(order);

  // The stake goes 1.0 s into the round.
  advance(0.9);
  // At 0.9 s the stake is still untouched. The next step reaches 1.1 s, after which 100 coins are
  // gone and the pot shows both stakes, 200.
  EXPECT_EQ(game::PlayerPreference::coins(), 1000);
  advance(0.2);
  EXPECT_EQ(game::PlayerPreference::coins(), 900);
  EXPECT_EQ(view.potShown, 200);
  ASSERT_EQ(view.soundCount(AudioClips::coinSlide), 1);

  // Seat 0 receives the first card, seat 1 the next one.
  runUntil([&] { return handCard(0, order[0]) != nullptr; });
  // The run stops as soon as the first card arrives, so the other seat must still be empty. Its
  // card follows within 0.05 s.
  EXPECT_TRUE(table->mPlayers[1].mCards.empty());
  advance(0.05);
  EXPECT_NE(handCard(1, order[1]), nullptr);

  untilMyTurn();
  ASSERT_EQ(table->mPlayers.size(), 2u);
  for (int seat : {0, 1}) {
    const rules::Player& p = table->mPlayers[size_t(seat)];
    EXPECT_EQ(p.mID, seat);
    EXPECT_EQ(p.mBetAmount, 100);
    EXPECT_EQ(p.mIsAI, seat == 1);
    EXPECT_FALSE(p.mName.empty());
    EXPECT_EQ(p.mCards.size(), 10u);
  }
  // Even positions of the deck went to seat 0 and odd ones to seat 1; position 20 is the upcard.
  for (size_t i = 0; i < 20; ++i) EXPECT_NE(handCard(int(i % 2), order[i]), nullptr) << order[i];

  // 52 cards less 20 dealt and 1 turned up leave 31.
  EXPECT_EQ(view.stockText, "31");
  ASSERT_EQ(table->mDiscardPile.size(), 1u);
  EXPECT_EQ(upcard()->mCardStr, order[20]);
  EXPECT_TRUE(table->looks().of(upcard()).faceVisible);
  EXPECT_FALSE(table->looks().of(table->mPlayers[1].mCards[0]).faceVisible);

  // Sorted by suit in order of first appearance, ranks ascending, ace low;
  // laid out in that order.
  EXPECT_EQ(handStrings(0), (std::vector<std::string>{"3,h,", "5,h,", "k,h,", "a,c,", "2,c,", "4,c,", "7,s,", "j,s,",
                                                      "9,d,", "10,d,"}));
  EXPECT_EQ(containerOrder(), table->mPlayers[0].mCards);
  for (size_t i = 0; i < 10; ++i) {
    engine::Vec3 at = table->nodeOf(table->mPlayers[0].mCards[i])->localPosition();
    EXPECT_FLOAT_EQ(at.x, 60.0f + 60.0f * float(i));
    EXPECT_FLOAT_EQ(at.y, 0.0f);
  }

  // Round 1 opens with the local seat in its first pick.
  EXPECT_EQ(table->mPlayerIndex, 0);
  EXPECT_TRUE(view.passShown);
  EXPECT_FALSE(view.deckGlow);
  EXPECT_EQ(view.turnIndicator, 0);
}

TEST_F(DealTest, ADealtCardFlipsFaceUpPartWayThroughItsTurn) {
  const auto order = dealOrder(kLooseHand, kLooseOpponent, "6,s,");
  makeScriptedTable(order);
  runUntil([&] { return handCard(0, order[0]) != nullptr; });
  rules::Card* first = handCard(0, order[0]);
  // 0.3 s flight, then 0.2 s to edge-on, where the face appears.
  advance(0.45);
  // At 0.45 s the card is just short of edge-on at 0.5 s; the next step takes it to 0.55 s, past
  // that point.
  EXPECT_FALSE(table->looks().of(first).faceVisible);
  advance(0.1);
  EXPECT_TRUE(table->looks().of(first).faceVisible);
}

TEST_F(DealTest, DealingAgainWithoutAResetOnlyTurnsUpAnotherCard) {
  makeScriptedTable(dealOrder(kLooseHand, kLooseOpponent, "6,s,"));
  untilMyTurn();
  table->onDeal(true);
  advance(1.0);
  EXPECT_EQ(table->mPlayers[0].mCards.size(), 10u);
  EXPECT_EQ(table->mPlayers[1].mCards.size(), 10u);
  // The new upcard joins the old one, the stock drops from 31 to 30, and neither the hands nor the
  // stake are dealt with again.
  EXPECT_EQ(table->mDiscardPile.size(), 2u);
  EXPECT_EQ(view.stockText, "30");
  EXPECT_EQ(game::PlayerPreference::coins(), 900);
}
