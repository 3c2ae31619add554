// What the real table tells the player: the opponent's last move under its
// seat, the Sort button, and the result of the opponent's gin with no
// online texts.
#include <filesystem>

#include "TableFixture.h"
#include "engine/core/Node.h"
#include "engine/render/DeckCatalog.h"
#include "rules/BestMelds.h"
#include "scenes/UIGameOverPanel.h"
#include "services/PlayerPreference.h"
#include "tests/match/Hands.h"

using namespace scenetest;
using matchtest::kLooseHand;
using matchtest::kLooseOpponent;

namespace {

// Each test deals a fixed hand through dealOrder, runs the table until it is the player's turn,
// makes a move and then reads what the view or the result panel shows.
class TableFeedbackTest : public TableFixture {
 protected:
  // Called before openTable, so the deck list and theme index are in services when the table is
  // built. The clamp to 0 keeps a negative pick from becoming the index.
  void useRealDeck() {
    services.decks = engine::render::installedDecks();
    services.cardTheme = std::max(0, scenes::pickCardTheme(services.decks, ""));
  }
};

TEST_F(TableFeedbackTest, TheOpponentsPassIsToldUnderItsSeatForFourSeconds) {
  openTable(false, dealOrder(kLooseHand, kLooseOpponent, "6,s,"));
  runUntil([&] { return table().mIsMyTurn; });
  table().onPass();
  runUntil([&] { return view().moveLineShown(); }, 3.0);
  EXPECT_EQ(view().moveLineText(), table().mPlayers[1].mName + " passed");
  // The wait above ends as soon as the line appears, so 3.9 s falls just inside the four seconds
  // and 3.9 + 0.2 = 4.1 s just past them.
  advance(3.9);
  EXPECT_TRUE(view().moveLineShown());
  advance(0.2);
  EXPECT_FALSE(view().moveLineShown());
}

TEST_F(TableFeedbackTest, TheSortButtonLaysTheHandOutInItsMelds) {
  useRealDeck();
  openTable(false, dealOrder(kLooseHand, kLooseOpponent, "3,c,"));
  runUntil([&] { return table().mIsMyTurn; });
  ASSERT_TRUE(view().mSortButton && view().mSortButton->node().activeInHierarchy());
  // Taking the 3,c, upcard adds it to the hand before the sort.
  table().onCardTap(table().mDiscardPile.back());
  advance(0.8);
  tapNode(view().mSortButton->node());
  // The expected order is computed from the hand as it now stands, so this proves that sorting
  // again changes nothing. The fixed cards below pin the real order: a,c, in slot 0 and 4,c, in
  // slot 3 leave two slots between them, room for the 2 and the taken 3 of clubs.
  EXPECT_EQ(table().mPlayers[0].mCards, rules::sortedByBestMelds(table().mPlayers[0].mCards));
  EXPECT_EQ(table().mPlayers[0].mCards[0]->mCardStr, "a,c,");
  EXPECT_EQ(table().mPlayers[0].mCards[3]->mCardStr, "4,c,");
  writePicture("table-sorted-hand.png");
  // The stock after taking the upcard: refused, and the toast says why.
  table().onDeckTap();
  writePicture("table-refused-move.png");
}

TEST_F(TableFeedbackTest, TheOpponentsGinIsLabelledGinAndNothingWaitsForOthersOffline) {
  useRealDeck();
  openTable(false, dealOrder(kLooseHand, matchtest::kKnockingOpponent, "j,h,"));
  runUntil([&] { return table().mIsMyTurn; });
  table().onPass();
  bool scored = false;
  // The handler captures scored by reference and is attached before time runs on, so the round's
  // end cannot be missed during the wait.
  table().roundFinished.subscribe([&](const match::RoundOutcome&) { scored = true; });
  runUntil([&] { return scored; }, 10.0);
  step();
  const scenes::ResultItem& row = *hud().mGameOverPanel->mResItems[1];
  EXPECT_EQ(row.knockText(), "GIN!");
  EXPECT_EQ(row.bonusText(), "Gin +25");
  // A missing overlay passes as well as an inactive one; the null test also guards the
  // dereference.
  EXPECT_FALSE(view().mOverlayCanvas && view().mOverlayCanvas->activeInHierarchy())
      << "against the computer nobody else is waited for";
  EXPECT_FALSE(view().mStockPile && view().mStockPile->activeInHierarchy());
  writePicture("result-opponent-gin.png");
}

}  // namespace

TEST_F(TableFeedbackTest, TheOpponentsSeatSaysWhichComputerPlays) {
  for (auto level : {rules::ComputerLevel::Classic, rules::ComputerLevel::Expert}) {
    // The level is stored before the table opens, and each pass opens a fresh table to read the
    // caption for that level.
    game::PlayerPreference::setComputerLevel(level);
    openTable(false, dealOrder(kLooseHand, kLooseOpponent, "6,s,"));
    runUntil([&] { return table().mIsMyTurn; });
    ASSERT_TRUE(view().mPlayerProfiles[1]->mCaption);
    EXPECT_EQ(view().mPlayerProfiles[1]->mCaption->text(),
              level == rules::ComputerLevel::Expert ? "Expert" : "Classic");
  }
}
