// What the table tells the player: why a move was refused, the opponent's
// last move, a card thrown by dropping it on the pile, and the sorted hand.
#include "Hands.h"
#include "MatchFixture.h"
#include "match/Draggable.h"
#include "rules/BestMelds.h"
#include "services/PlayerPreference.h"

using namespace matchtest;

namespace {

class FeedbackTest : public MatchFixture {
 protected:
  // Drags `card` from where it lies to `world`, step by step, and lets go.
  void dropAt(rules::Card* card, engine::Vec3 world) {
    auto& drag = *table->nodeOf(card)->getComponent<match::Draggable>();
    engine::Node& hand = *table->refs().mPlayerCardTarget;
    drag.beginDrag(table->nodeOf(card)->localPosition());
    for (int step = 0; step < 12; ++step) drag.drag(hand.inverseTransformPoint(world));
    drag.endDrag();
  }
  engine::Vec3 pile() const { return table->refs().mDiscardTarget->position(); }
  size_t handSize() const { return table->mPlayers[0].mCards.size(); }
};

}  // namespace

TEST_F(FeedbackTest, EachRefusedMoveSaysWhyAndChangesNothing) {
  makeScriptedTable(dealOrder(kLooseHand, kLooseOpponent, "6,s,"));
  untilMyTurn();
  struct Step {
    const char* name;
    std::function<void()> act;
    const char* toast;
  };
  rules::Card* taken = upcard();
  const std::vector<Step> firstPick = {
      {"the stock in the first pick", [&] { table->onDeckTap(); }, "REFUSEFIRSTPICK"},
      {"a throw before taking a card", [&] { table->onDiscardPileTap(); }, "REFUSEDRAWFIRST"},
  };
  const std::vector<Step> afterTaking = {
      {"a second card", [&] { table->onDeckTap(); }, "REFUSEALREADYDREW"},
      {"the card just taken", [&] { table->onCardTap(taken), table->onDiscardPileTap(); }, "REFUSEJUSTTAKEN"},
      {"a throw with nothing selected", [&] { table->onCardTap(taken), table->onDiscardPileTap(); }, "REFUSESELECT"},
      {"a knock with 46 deadwood", [&] { table->onKnock(); }, "REFUSEDEADWOOD"},
  };
  auto run = [&](const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      SCOPED_TRACE(s.name);
      const size_t cards = handSize(), pileCards = table->mDiscardPile.size();
      view.lastToast.clear();
      s.act();
      EXPECT_EQ(view.lastToast, s.toast);
      EXPECT_EQ(handSize(), cards);
      EXPECT_EQ(table->mDiscardPile.size(), pileCards);
      EXPECT_TRUE(table->mIsMyTurn);
    }
  };
  run(firstPick);
  table->onCardTap(taken);
  advance(0.8);
  run(afterTaking);

  // Thrown: the opponent's turn, and the stock is not ours to draw from.
  table->onCardTap(handCard(0, "9,d,"));
  table->onDiscardPileTap();
  EXPECT_FALSE(table->mIsMyTurn);
  view.lastToast.clear();
  table->onDeckTap();
  EXPECT_EQ(view.lastToast, "REFUSENOTYOURTURN");
  EXPECT_EQ(handSize(), 10u);
}

TEST_F(FeedbackTest, ACardDroppedOnThePileIsThrownWhenThatIsAllowed) {
  makeScriptedTable(dealOrder(kLooseHand, kLooseOpponent, "6,s,"));
  untilMyTurn();
  rules::Card* taken = upcard();
  table->onCardTap(taken);
  advance(0.8);

  // The card just taken may not go back: it returns to the hand.
  dropAt(taken, pile());
  EXPECT_EQ(view.lastToast, "REFUSEJUSTTAKEN");
  EXPECT_EQ(handSize(), 11u);
  EXPECT_EQ(containerOrder(), table->mPlayers[0].mCards);
  EXPECT_TRUE(table->mIsMyTurn);

  // Let go beside the pile, a card only moves within the hand.
  rules::Card* king = handCard(0, "k,h,");
  const engine::Vec3 below{pile().x, pile().y + 300.0f, pile().z};
  dropAt(king, below);
  EXPECT_EQ(handSize(), 11u);
  EXPECT_TRUE(table->mIsMyTurn);

  dropAt(king, pile());
  EXPECT_EQ(handSize(), 10u);
  EXPECT_FALSE(table->mIsMyTurn);
  advance(0.45);
  EXPECT_EQ(upcard(), king);
  EXPECT_EQ(containerOrder(), table->mPlayers[0].mCards);
}

TEST_F(FeedbackTest, SortLaysTheHandOutInItsBestMeldsAndLaterTakenCardsJoinThem) {
  // The 3 of clubs completes ace-2-3-4 of clubs.
  makeScriptedTable(dealOrder(kLooseHand, kLooseOpponent, "3,c,"));
  untilMyTurn();
  EXPECT_TRUE(view.sortShown);
  EXPECT_FALSE(game::PlayerPreference::sortedHand());
  // Unsorted, a taken card joins the end of the hand.
  table->onCardTap(upcard());
  EXPECT_EQ(table->mPlayers[0].mCards.back()->mCardStr, "3,c,");

  table->onSort();
  const rules::CardList sorted = rules::sortedByBestMelds(table->mPlayers[0].mCards);
  EXPECT_EQ(table->mPlayers[0].mCards, sorted);
  const std::vector<std::string> shown = handStrings(0);
  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 4),
            (std::vector<std::string>{"a,c,", "2,c,", "3,c,", "4,c,"}));
  EXPECT_EQ(containerOrder(), sorted);
  EXPECT_TRUE(game::PlayerPreference::sortedHand());
  advance(0.35);
  for (size_t i = 0; i < sorted.size(); ++i)
    EXPECT_FLOAT_EQ(table->nodeOf(sorted[i])->localPosition().x, 60.0f + 60.0f * float(i));
}

TEST_F(FeedbackTest, OnceSortedATakenCardIsPlacedInTheMeldItCompletes) {
  game::PlayerPreference::setSortedHand(true);
  makeScriptedTable(dealOrder(kLooseHand, kLooseOpponent, "3,c,"));
  untilMyTurn();
  // Dealt and sorted by suit: 3h 5h kh ac 2c 4c 7s js 9d 10d.
  table->onCardTap(upcard());
  EXPECT_EQ(handStrings(0), (std::vector<std::string>{"3,h,", "5,h,", "k,h,", "a,c,", "2,c,", "3,c,", "4,c,", "7,s,",
                                                      "j,s,", "9,d,", "10,d,"}));
  advance(0.8);
  EXPECT_EQ(containerOrder(), table->mPlayers[0].mCards);
  EXPECT_FLOAT_EQ(table->nodeOf(handCard(0, "3,c,"))->localPosition().x, 60.0f + 60.0f * 5);
}

TEST_F(FeedbackTest, TheOpponentsMoveIsToldUntilTheNextMove) {
  makeScriptedTable(dealOrder(kLooseHand, kLooseOpponent, "6,s,"));
  untilMyTurn();
  table->onPass();
  runUntil([&] { return view.moveLineShown; }, 3.0);
  EXPECT_EQ(view.moveLine, "MOVEPASSED");
  untilMyTurn();
  EXPECT_TRUE(view.moveLineShown);
  table->onDeckTap();
  EXPECT_FALSE(view.moveLineShown) << "the player's own move clears it";

  // After a draw and a throw the line tells both.
  table->onCardTap(handCard(0, "9,d,"));
  table->onDiscardPileTap();
  runUntil([&] { return view.moveLineShown; }, 5.0);
  EXPECT_EQ(view.moveLine, "MOVEDREWDISCARDED");
}
