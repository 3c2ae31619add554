// The other player's moves arrive as messages; the round checks each one and
// a refused move leaves the table exactly as it was.
#include "Hands.h"
#include "MatchFixture.h"

using namespace matchtest;

namespace {

class PeerMoveTest : public MatchFixture {
 protected:
  std::string nextStockCard() const {
    const rules::Deck& deck = table->mCardsDeck;
    return deck.mDeck[size_t(deck.mDeckTopPtr)];
  }
  // Hands, pile and stock as one comparable text.
  std::string tableText() const {
    std::string out = std::to_string(table->mCardsDeck.mDeckTopPtr) + " |";
    for (const rules::Card* card : table->mDiscardPile) out += " " + card->mCardStr;
    for (int seat : {0, 1}) {
      out += " |";
      for (const std::string& card : handStrings(seat)) out += " " + card;
    }
    return out;
  }
};

}  // namespace

TEST_F(PeerMoveTest, AMoveTheRoundRefusesChangesNothing) {
  makeScriptedTable(dealOrder(kLooseHand, kLooseOpponent, "6,s,"));
  untilMyTurn();
  const std::string before = tableText();
  const struct {
    const char* name;
    std::function<bool()> move;
  } refused[] = {
      {"a draw in the local player's turn", [&] { return table->onAddNewCardToPlayer(1, nextStockCard(), 1); }},
      {"the upcard in the local player's turn", [&] { return table->onAddNewCardToPlayer(1, "6,s,", 2); }},
      {"a discard out of turn", [&] { return table->dropACard(1, "2,d,"); }},
      {"a knock out of turn", [&] { return table->onKnockByPlayer(1); }},
      {"a move for the local seat", [&] { return table->dropACard(0, "5,h,"); }},
      {"a seat nobody holds", [&] { return table->dropACard(7, "2,d,"); }},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.move());
    EXPECT_EQ(tableText(), before);
  }
  table->onPassByOpponent();
  EXPECT_EQ(tableText(), before);
  EXPECT_TRUE(table->mPlayers[1].mIsFirstPick) << "a pass out of turn is not a pass";

  // The peer's turn: a card the stock or pile does not show, or one it does not hold, is refused too.
  table->onPass();
  const std::string passed = tableText();
  EXPECT_FALSE(table->onAddNewCardToPlayer(1, "k,s,", 2));
  EXPECT_FALSE(table->dropACard(1, "5,h,"));
  EXPECT_EQ(tableText(), passed);
  EXPECT_TRUE(table->onAddNewCardToPlayer(1, "6,s,", 2));
  EXPECT_EQ(table->mPlayers[1].mCards.size(), 11u);
  EXPECT_FALSE(table->dropACard(1, "6,s,")) << "the card just taken stays";
  EXPECT_TRUE(table->dropACard(1, "2,d,"));
  advance(0.45);
  ASSERT_FALSE(table->mDiscardPile.empty());
  EXPECT_EQ(table->mDiscardPile.back()->mCardStr, "2,d,");
}
