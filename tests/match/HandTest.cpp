/*
 * Drives dragging and tapping in the local hand by calling the table and the Draggable of a card
 * directly. While a card is dragged, a placeholder node keeps the gap open among the other cards,
 * and the drop puts the card at the placeholder's index. Two orders must agree afterwards: the
 * card list of the seat and the nodes in the hand container. A knock can also end the drag, and a
 * later drop must then do nothing.
 */
#include <ostream>

#include "Hands.h"
#include "MatchFixture.h"
#include "match/Draggable.h"

using namespace matchtest;

namespace {

// Both indices count from 0 in a hand of ten, and the second is the card's final place once it has
// been taken out of its old one.
struct DragCase {
  const char* name;
  int from;
  float pointerX;  // in the hand container's space
  int to;
};

// Cases print as their names in test listings.
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class DragTest : public MatchFixture, public testing::WithParamInterface<DragCase> {
 protected:
  match::Draggable& dragger(rules::Card* card) { return *table->nodeOf(card)->getComponent<match::Draggable>(); }
  // Leaves the card held, so that the caller can end the drag itself or let a knock interrupt it.
  void dragTo(rules::Card* card, float x) {
    match::Draggable& d = dragger(card);
    engine::Vec3 at = table->nodeOf(card)->localPosition();
    d.beginDrag(at);
    for (int step = 0; step < 6; ++step) d.drag({x, 0, 0});
  }
};

}  // namespace

TEST_P(DragTest, ADropPutsTheCardWhereThePlaceholderOpenedTheGap) {
  const DragCase& c = GetParam();
  makeScriptedTable(dealOrder(kLooseHand, kLooseOpponent, "6,s,"));
  untilMyTurn();
  // A copy, because the drop reorders the seat's own list.
  rules::CardList before = table->mPlayers[0].mCards;
  rules::Card* card = before[size_t(c.from)];
  engine::Node* placeholder = table->refs().mEmptyCard;

  dragTo(card, c.pointerX);
  EXPECT_EQ(table->mDraggingCard, card);
  EXPECT_TRUE(placeholder->activeSelf());
  EXPECT_EQ(placeholder->parent(), table->refs().mPlayerCardTarget);
  // The dragged card takes no place before the placeholder: past the last card, the other nine
  // keep 0 to 8 and the placeholder gets 9.
  EXPECT_EQ(int(placeholder->siblingIndex()), c.to);
  advance(0.35);  // the others slide apart
  EXPECT_FLOAT_EQ(placeholder->localPosition().x, 60.0f + 60.0f * float(c.to));

  dragger(card).endDrag();
  advance(0.35);
  rules::CardList expected = before;
  // Removing comes before inserting. For a move from 2 to 3, the card that was at 3 slides down to
  // 2 and the dragged card lands behind it.
  rules::removeCard(expected, card);
  expected.insert(expected.begin() + c.to, card);
  EXPECT_EQ(table->mPlayers[0].mCards, expected);
  EXPECT_EQ(containerOrder(), expected);
  EXPECT_FALSE(placeholder->activeSelf());
  // Left in the container, the placeholder would still count among the nodes of the hand.
  EXPECT_NE(placeholder->parent(), table->refs().mPlayerCardTarget);
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_FLOAT_EQ(table->nodeOf(expected[i])->localPosition().x, 60.0f + 60.0f * float(i));
  EXPECT_FLOAT_EQ(table->nodeOf(card)->localScale().x, 1.0f);
}

// Pointers beyond either end settle on the first or last place. Places are 60 apart and start at
// 60, so place 3 lies at 240 and the last case points at 250.
INSTANTIATE_TEST_SUITE_P(Drops, DragTest,
                         testing::Values(DragCase{"FarLeft", 4, -200.0f, 0}, DragCase{"PastTheLast", 4, 2000.0f, 9},
                                         DragCase{"WhereItStarted", 4, 60.0f + 60.0f * 4, 4},
                                         DragCase{"OneToTheRight", 2, 60.0f + 60.0f * 3 + 10, 3}),
                         [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST_F(DragTest, AKnockDuringADragPutsTheCardBackOnce) {
  makeScriptedTable(dealOrder(kLooseHand, kKnockingOpponent, "j,h,"));
  untilMyTurn();
  table->onPass();
  advance(0.1);
  rules::Card* card = table->mPlayers[0].mCards[5];
  dragTo(card, -200.0f);  // held over the left end while the computer plays

  runUntil([&] { return table->mPlayers[1].mIsKnocked; }, 3.0);
  const double knockedAt = world.time().time();
  EXPECT_TRUE(table->isDragHandled);
  EXPECT_EQ(table->mDraggingCard, nullptr);
  const rules::CardList& hand = table->mPlayers[0].mCards;
  EXPECT_EQ(hand.size(), 10u);
  // The knock has returned the card at the gap, which was at the left end. Counting it guards
  // against a card that is put back twice.
  EXPECT_EQ(std::count(hand.begin(), hand.end(), card), 1);
  EXPECT_EQ(hand[0], card);
  EXPECT_EQ(containerOrder(), hand);
  EXPECT_FALSE(table->looks().of(card).inHand);

  // A late drop changes nothing; the knock card waits 0.8 s instead of 0.5 s.
  dragger(card).endDrag();
  EXPECT_EQ(table->mPlayers[0].mCards, hand);
  runUntil([&] { return table->mDiscardPile.size() == 1; }, 3.0);
  // The wait of 0.8 s and a flight of 0.4 s give 1.2 s; the tolerance allows for time moving in
  // whole frames.
  EXPECT_NEAR(world.time().time() - knockedAt, 0.8 + 0.4, 0.05);
}

TEST_F(DragTest, ATapRaisesOneCardAtATime) {
  makeScriptedTable(dealOrder(kLooseHand, kLooseOpponent, "6,s,"));
  untilMyTurn();
  rules::Card* first = table->mPlayers[0].mCards[1];
  rules::Card* second = table->mPlayers[0].mCards[6];
  auto height = [&](rules::Card* c) { return table->nodeOf(c)->localPosition().y; };
  table->onCardTap(first);
  EXPECT_FLOAT_EQ(height(first), 16.5f);
  // Raising the second card must also lower and deselect the first, without any time passing.
  table->onCardTap(second);
  EXPECT_FLOAT_EQ(height(first), 0.0f);
  EXPECT_FALSE(table->isSelected(first));
  EXPECT_FLOAT_EQ(height(second), 16.5f);
  table->onCardTap(second);
  EXPECT_FLOAT_EQ(height(second), 0.0f);
  EXPECT_FALSE(table->isSelected(second));
  // The opponent's cards cannot be dragged.
  rules::Card* theirs = table->mPlayers[1].mCards[0];
  engine::Vec3 at = table->nodeOf(theirs)->position();
  dragger(theirs).beginDrag({-500, 0, 0});
  // The refused drag must leave no dragged card behind and must not move the node, although the
  // pointer was far away.
  EXPECT_EQ(table->mDraggingCard, nullptr);
  EXPECT_EQ(table->nodeOf(theirs)->position(), at);
}
