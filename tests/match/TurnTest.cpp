/*
 * Plays offline turns against the computer and checks both what is allowed and when each step
 * happens. Most tests script the deck, wait for the local turn, act through the same tap and pass
 * calls, and then advance the clock in small steps that bracket a delay from both sides. Results
 * are read from the table's state and from the recording view. The last tests follow the change of
 * opener from round to round and a round that ends for want of stock.
 */
#include "Hands.h"
#include "MatchFixture.h"
#include "online/RelayManager.h"
#include "services/PlayerPreference.h"

using namespace matchtest;

namespace {

class TurnTest : public MatchFixture {};

}  // namespace

TEST_F(TurnTest, TheFirstPickAllowsOnlyTheUpcardOrAPassUntilBothPassed) {
  makeScriptedTable(dealOrder(kLooseHand, kLooseOpponent, "6,s,"));
  untilMyTurn();
  EXPECT_TRUE(view.passShown);
  table->onDeckTap();
  EXPECT_EQ(table->mPlayers[0].mCards.size(), 10u);
  // 52 cards less two hands of ten and the upcard leave 31, so the refused tap has drawn nothing.
  EXPECT_EQ(view.stockText, "31");

  // The computer has no use for the upcard either: it passes 0.5 s into its
  // turn, and the turn comes back 0.3 s later.
  table->onPass();
  EXPECT_FALSE(table->mIsMyTurn);
  // The checks bracket both delays: the pass shows between 1.2 and 1.35 s after the local pass,
  // and the turn returns between 1.5 and 1.65 s.
  advance(1.2);
  EXPECT_TRUE(view.seatStatus.empty());
  advance(0.15);
  EXPECT_EQ(view.seatStatus, std::vector<std::string>{"1:PASS"});
  advance(0.15);
  EXPECT_FALSE(table->mIsMyTurn);
  advance(0.15);
  ASSERT_TRUE(table->mIsMyTurn);

  // Both passed: the upcard stays where it is, the stock is open.
  EXPECT_FALSE(view.passShown);
  EXPECT_TRUE(view.deckGlow);
  // The tap on the upcard must now be ignored: the hand stays at ten and the pile at one until the
  // stock is tapped.
  table->onCardTap(upcard());
  EXPECT_EQ(table->mPlayers[0].mCards.size(), 10u);
  EXPECT_EQ(table->mDiscardPile.size(), 1u);
  table->onDeckTap();
  EXPECT_EQ(table->mPlayers[0].mCards.size(), 11u);
  EXPECT_EQ(view.stockText, "30");
  for (int seat : {0, 1}) {
    EXPECT_FALSE(table->timer(seat)->isRingShown());
    EXPECT_FALSE(table->timer(seat)->coolingDown);
  }
}

TEST_F(TurnTest, TheCardJustTakenStaysUntilAnotherIsDiscarded) {
  makeScriptedTable(dealOrder(kLooseHand, kLooseOpponent, "6,s,"));
  untilMyTurn();
  rules::Card* taken = upcard();
  table->onCardTap(taken);
  EXPECT_TRUE(table->mDiscardPile.empty());
  EXPECT_FALSE(taken->mCanDiscard);
  advance(0.8);

  // Selected and thrown: refused; a discard tap with nothing selected too.
  table->onDiscardPileTap();
  // The taken card can be selected, yet the pile does not glow and the throw is refused, because
  // its discard flag is still off. Discarding another card turns the flag back on.
  table->onCardTap(taken);
  EXPECT_TRUE(table->isSelected(taken));
  EXPECT_FALSE(view.pileGlow);
  table->onDiscardPileTap();
  ASSERT_EQ(table->mPlayers[0].mCards.size(), 11u);

  rules::Card* other = handCard(0, "9,d,");
  table->onCardTap(other);
  EXPECT_FALSE(table->isSelected(taken));
  EXPECT_TRUE(view.pileGlow);
  table->onDiscardPileTap();
  EXPECT_EQ(table->mPlayers[0].mCards.size(), 10u);
  EXPECT_TRUE(taken->mCanDiscard);
  advance(0.45);
  EXPECT_EQ(upcard(), other);
  // The turn passes 0.9 s after the card lands.
  advance(0.8);
  EXPECT_EQ(table->mPlayerIndex, 0);
  advance(0.1);
  EXPECT_EQ(table->mPlayerIndex, 1);
}

TEST_F(TurnTest, AComputerTakingTheUpcardPausesThenDiscardsAndHandsBack) {
  std::vector<std::string> opponent = kLooseOpponent;
  opponent[7] = "q,c,";  // with the queen of spades: the queen of hearts makes a set
  makeScriptedTable(dealOrder(kLooseHand, opponent, "q,h,"));
  untilMyTurn();
  rules::Card* queen = upcard();
  table->onPass();
  // Counted from the local pass, the computer holds the queen by 0.85 s, still has eleven cards at
  // 1.25 s, has discarded by 1.35 s, shows the discard on the pile by 1.75 s and has handed the
  // turn back by 2.65 s.
  advance(0.85);
  const rules::Player& computer = table->mPlayers[1];
  EXPECT_EQ(computer.mCards.size(), 11u);
  EXPECT_TRUE(rules::containsCard(computer.mCards, queen));
  EXPECT_TRUE(table->mDiscardPile.empty());
  advance(0.4);
  EXPECT_EQ(computer.mCards.size(), 11u);
  advance(0.1);
  EXPECT_EQ(computer.mCards.size(), 10u);
  EXPECT_TRUE(rules::containsCard(computer.mCards, queen));
  advance(0.4);
  ASSERT_EQ(table->mDiscardPile.size(), 1u);
  EXPECT_NE(upcard(), queen);
  EXPECT_FALSE(table->mIsMyTurn);
  advance(0.9);
  EXPECT_TRUE(table->mIsMyTurn);
  EXPECT_TRUE(queen->mCanDiscard) << "released 0.8 s after the computer's discard";
}

TEST_F(TurnTest, OddRoundsOpenWithTheLocalSeatEvenRoundsWithTheComputer) {
  makeTable();
  for (int round : {1, 2, 3}) {
    SCOPED_TRACE(round);
    // The first round is dealt by the table's own start; later ones need the reset and then the
    // deal.
    if (round > 1) {
      table->resetForNewRound();
      table->onDeal(true);
    }
    runUntil([&] { return view.turnIndicator >= 0; });
    EXPECT_EQ(table->mRound, round);
    EXPECT_EQ(table->mPlayerIndex, round % 2 == 1 ? 0 : 1);
  }
  EXPECT_EQ(game::PlayerPreference::coins(), 900) << "later rounds take no stake";
}

TEST_F(TurnTest, TwoStockCardsLeftEndTheRoundAsADrawAndTheNextRoundFollows) {
  std::vector<int> countdown;
  listen(online::RelayManager::onRelayNewGameEvent, [&](int s) { countdown.push_back(s); });
  std::vector<match::RoundOutcome> rounds;
  makeScriptedTable(dealOrder(kLooseHand, kLooseOpponent, "6,s,"));
  table->roundFinished.subscribe([&](const match::RoundOutcome& o) { rounds.push_back(o); });
  untilMyTurn();
  // The pointer is the index of the next card, so 52 - 49 = 3 remain. The local seat takes the
  // upcard, not a stock card, which leaves the third-last card for the computer.
  table->mCardsDeck.mDeckTopPtr = 49;  // three cards left in the stock

  table->onCardTap(upcard());
  advance(0.8);
  table->onCardTap(handCard(0, "9,d,"));
  table->onDiscardPileTap();
  // The computer draws the third-last card and discards: the round is over.
  runUntil([&] { return !rounds.empty(); }, 10.0);
  ASSERT_TRUE(rounds[0].drawn);
  EXPECT_EQ(table->mCardsDeck.getCount(), 2);
  EXPECT_EQ(view.lastToast, "TWOCARDSLEFT1\nTWOCARDSLEFT2");
  EXPECT_FLOAT_EQ(view.lastToastSeconds, 2.0f);
  // A drawn round is not scored: no melds are laid out, the whole hand counts as deadwood and no
  // points are entered.
  for (const rules::Player& seat : table->mPlayers) {
    EXPECT_TRUE(seat.mMelds.empty());
    EXPECT_EQ(seat.mDeadWoodList, seat.mCards);
    EXPECT_TRUE(seat.mRoundPoints.empty());
  }

  // 2 s to the result, a 15 s countdown, 1 s to the next deal.
  advance(2.1);
  EXPECT_EQ(countdown.size(), 1u);
  runUntil([&] { return table->mRound == 2; }, 20.0);
  EXPECT_EQ(countdown, (std::vector<int>{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  runUntil([&] { return table->mPlayerIndex >= 0; });
  // Round 2 is even, so the computer opens, and the coins show that no second stake was taken.
  EXPECT_EQ(table->mPlayerIndex, 1);
  EXPECT_EQ(table->mPlayers[0].mCards.size(), 10u);
  EXPECT_EQ(game::PlayerPreference::coins(), 900);
}
