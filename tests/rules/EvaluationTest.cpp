/*
 * Checks how a hand is split into melds and deadwood, and what the knock rules and the computer
 * player make of that split. updateMelds() accepts a meld when its cards lie side by side, while
 * groupCards() finds melds wherever the cards lie; both fill mMelds and mDeadWoodList and return
 * the deadwood total. The knock count reads mDeadWoodList, and a meld string carries one player's
 * split to another.
 */
#include <gtest/gtest.h>

#include "CardsFixture.h"
#include "rules/ComputerPlayer.h"
#include "rules/RoundScoring.h"
#include "rules/Spread.h"

using namespace rules;
using rulestest::Cards;
using rulestest::str;

namespace {

// The total is in deadwood points: an ace counts 1, a face card 10 and the rest their number, so
// 2,h, 9,c, 4,d, a,c, makes 2 + 9 + 4 + 1 = 16.
struct LocalCase {
  const char* hand;  // slot order, left to right
  const char* melds;
  const char* deadwood;
  int total;
};

}  // namespace

TEST(LocalEvaluation, MeldsCountOnlyWhenTheirCardsLieSideBySide) {
  const LocalCase cases[] = {
      {"5,s, 6,s, 7,s, 2,h, k,h, k,d, k,c, 9,c, 4,d, a,c,", "5,s, 6,s, 7,s, | k,h, k,d, k,c,", "2,h, 9,c, 4,d, a,c,",
       16},
      // The six moved between two kings: no run, and the kings are apart.
      {"5,s, 7,s, 2,h, k,h, 6,s, k,d, k,c, 9,c, 4,d, a,c,", "", "5,s, 7,s, 2,h, k,h, 6,s, k,d, k,c, 9,c, 4,d, a,c,",
       64},
      {"7,s, 6,s, 5,s, 2,h,", "5,s, 6,s, 7,s,", "2,h,", 2},  // descending counts too
      {"5,s, 7,s, 6,s, 2,h,", "", "5,s, 7,s, 6,s, 2,h,", 20},
      // A run of five laid out as three together and two apart.
      {"3,d, 4,d, 5,d, k,s, 6,d, 7,d,", "3,d, 4,d, 5,d,", "k,s, 6,d, 7,d,", 23},
      // A four-card set with three side by side: the fourth is deadwood.
      {"9,c, 9,h, 9,s, 2,d, 9,d,", "9,c, 9,h, 9,s,", "2,d, 9,d,", 11},
      // A run card beside its set keeps the run; the set is sought in the rest.
      {"4,h, 5,h, 6,h, 6,c, 6,d,", "4,h, 5,h, 6,h,", "6,c, 6,d,", 12},
  };
  Cards cards;
  for (const LocalCase& c : cases) {
    Player seat = cards.seat(c.hand);
    // The evaluation has to run before the two lists are compared, because this call fills them.
    EXPECT_EQ(seat.updateMelds(), c.total) << c.hand;
    EXPECT_EQ(str(seat.mMelds), c.melds) << c.hand;
    EXPECT_EQ(str(seat.mDeadWoodList), c.deadwood) << c.hand;
  }
}

TEST(ComputerEvaluation, RunsFirstThenSetsWhereverTheCardsLie) {
  Cards cards;
  Player seat = cards.seat("8,h, 6,s, 2,c, 8,d, 7,s, 8,s,");
  // The result depends on the order of the search. The spade run takes 8,s, which leaves two
  // eights and a deuce, 18 points; three eights would have left 6 + 2 + 7 = 15, so this is not a
  // search for the lowest total.
  EXPECT_EQ(seat.groupCards(), 18);
  EXPECT_EQ(str(seat.mMelds), "6,s, 7,s, 8,s,");
  EXPECT_EQ(str(seat.mDeadWoodList), "8,h, 2,c, 8,d,");

  Player sets = cards.seat("q,h, 3,c, q,s, 3,d, q,d, 3,h, a,s,");
  EXPECT_EQ(sets.groupCards(), 1);
  EXPECT_EQ(str(sets.mMelds), "q,h, q,s, q,d, | 3,c, 3,d, 3,h,");
}

TEST(Knocking, CountForKnockSetsAsideTheHighestDeadwood) {
  const struct {
    const char* deadwood;
    int count;
    bool canKnock;
    const char* discard;
  } cases[] = {
      {"j,c, q,d, k,s,", 20, false, "k,s,"},
      {"k,h, 5,c, a,d,", 6, true, "k,h,"},
      {"k,h,", 0, true, "k,h,"},
      {"6,c, 5,d,", 5, true, "6,c,"},
      {"6,c, 5,d, 2,h, 3,s,", 10, true, "6,c,"},
      {"6,c, 5,d, 3,h, 3,s,", 11, false, "6,c,"},
  };
  Cards cards;
  for (const auto& c : cases) {
    Player seat;
    // The list is written directly, without evaluating a hand, so the count depends on these cards
    // alone. For 6, 5, 2 and 3 it is 16 - 6 = 10, the highest count that may knock; with a second
    // 3 in place of the deuce it is 17 - 6 = 11, one too many.
    seat.mDeadWoodList = cards(c.deadwood);
    EXPECT_EQ(seat.getCountForKnock(), c.count) << c.deadwood;
    EXPECT_EQ(seat.canKnock(), c.canKnock) << c.deadwood;
    ASSERT_NE(seat.getDiscardCardOnKnock(), nullptr);
    EXPECT_EQ(seat.getDiscardCardOnKnock()->mCardStr, c.discard) << c.deadwood;
  }
  // With no deadwood there is nothing to set aside: the count is 0 and no card is offered.
  Player empty;
  EXPECT_EQ(empty.getCountForKnock(), 0);
  EXPECT_EQ(empty.getDiscardCardOnKnock(), nullptr);
}

TEST(Knocking, BigGinNeedsElevenMeldedCards) {
  Cards cards;
  Player seat = cards.seat("2,c, 3,c, 4,c, 5,c, 9,h, 9,d, 9,s, j,s, q,s, k,s, 7,d,");
  // The 7,d, gives way to a fourth nine, so the eleven cards become a run of four, a set of four
  // and a run of three. Changing mCards does not update the melds, hence the groupCards() call
  // before each gin question.
  seat.mCards.pop_back();
  seat.mCards.push_back(cards.one("9,c,"));
  ASSERT_EQ(seat.groupCards(), 0);
  EXPECT_TRUE(seat.isBigGin());
  EXPECT_FALSE(seat.isBigG) << "asking records nothing";
  // isBigGin() answers from the current hand, while markGin() stores the answer in the player's
  // flags.
  markGin(seat);
  EXPECT_TRUE(seat.isBigG);
  EXPECT_TRUE(seat.isGin());

  // Dropping the 2,c, leaves 3-4-5 of clubs, still a run, so the deadwood stays 0 and the card
  // count alone separates gin from big gin.
  seat.mCards.erase(seat.mCards.begin());  // ten cards, still all melded
  ASSERT_EQ(seat.groupCards(), 0);
  EXPECT_TRUE(seat.isGin());
  EXPECT_FALSE(seat.isBigGin());
  // Marking again also takes back a flag that no longer holds.
  markGin(seat);
  EXPECT_FALSE(seat.isBigG);

  seat.mCards.push_back(cards.one("k,d,"));
  seat.groupCards();
  EXPECT_FALSE(seat.isGin());
  markGin(seat);
  EXPECT_FALSE(seat.isGinRummy);
}

TEST(ComputerDiscard, SparesHalfSequencesAndNeverThrowsTheTakenCard) {
  Cards cards;
  // Melds: 3-4-5 of hearts and three queens; deadwood 2c, 9d, 10d, ks.
  Player seat = cards.seat("3,h, 9,d, q,c, 2,c, 4,h, q,h, k,s, 10,d, 5,h, q,s,");
  Card* card = seat.getCardToDiscard();
  ASSERT_NE(card, nullptr);
  // The deuce goes although the king would cost 10 points, so the choice is not simply the highest
  // deadwood.
  EXPECT_EQ(card->mCardStr, "2,c,");
  EXPECT_EQ(str(seat.mDeadWoodList), "2,c, k,s,") << "half sequence cards leave the deadwood";

  // With mCanDiscard off a card is passed over, and the choice moves to the next loose card.
  seat.getCard("2,c,")->mCanDiscard = false;
  EXPECT_EQ(seat.getCardToDiscard()->mCardStr, "k,s,");

  Player pair = cards.seat("3,h, 4,h, 5,h, 9,d, 10,d,");
  // When the half sequence is all the deadwood there is, sparing it would leave nothing to throw,
  // so its cards become eligible after all.
  EXPECT_EQ(pair.getCardToDiscard()->mCardStr, "9,d,");
  pair.getCard("9,d,")->mCanDiscard = false;
  EXPECT_EQ(pair.getCardToDiscard()->mCardStr, "10,d,");

  Player melded = cards.seat("3,h, 4,h, 5,h,");
  // No deadwood at all gives null, which a caller has to expect.
  EXPECT_EQ(melded.getCardToDiscard(), nullptr);
}

TEST(ComputerDraw, TakesTheUpcardOnlyWhenItJoinsARunOrASet) {
  const struct {
    const char* hand;
    const char* upcard;
    bool take;
  } cases[] = {
      {"5,h, 6,h, k,c,", "7,h,", true},  {"5,h, 7,h, k,c,", "6,h,", true},
      {"9,c, 9,d, 2,s,", "9,s,", true},  {"9,c, 2,s, 4,d,", "9,s,", false},  // a pair is not enough
      {"5,h, 6,h, 7,h,", "k,c,", false}, {"5,h, 6,h, 7,h,", "8,h,", true},
      {"q,h, k,h, 2,c,", "a,h,", false},  // the ace is low only
  };
  Cards cards;
  for (const auto& c : cases) {
    CardList hand = cards(c.hand);
    // The upcard itself must complete a meld: 5-6-7 of hearts in hand does not justify taking a
    // king. The size check after this makes sure that trying the card did not leave it in the
    // hand.
    EXPECT_EQ(canTakeTheCard(hand, cards.one(c.upcard)), c.take) << c.hand << " + " << c.upcard;
    EXPECT_EQ(hand.size(), 3u);
  }
  EXPECT_FALSE(canTakeTheCard(cards("5,h, 6,h,"), nullptr));
}

TEST(ComputerKnock, CountsTheWholeElevenCardHand) {
  Cards cards;
  // Deadwood 3 + 7 = 10, the card to throw included: knocks; 3 + 8 does not.
  const char* tenCards = "3,h, 4,h, 5,h, 9,c, 9,d, 9,s, j,s, q,s, k,s, 3,c,";
  Player knocks = cards.seat(tenCards);
  knocks.addCard(cards.one("7,d,"), 1);
  EXPECT_TRUE(computerShouldKnock(knocks));
  Player waits = cards.seat(tenCards);
  waits.addCard(cards.one("8,d,"), 1);
  // canKnock() would set the 8 aside and count 3, so this is stricter than the rule that permits a
  // knock.
  EXPECT_FALSE(computerShouldKnock(waits));
}

TEST(MeldString, WritesMeldsThenDeadwood) {
  Cards cards;
  Player seat = cards.seat("7,c, 8,c, 9,c, k,h, k,d, k,s, 2,c, 9,d,");
  seat.groupCards();
  // A star follows each card and a bar closes each meld; whatever comes after the last bar is
  // deadwood.
  EXPECT_EQ(seat.getMeldstr(), "7,c,*8,c,*9,c,*|k,h,*k,d,*k,s,*|2,c,*9,d,*");

  Player gin = cards.seat("7,c, 8,c, 9,c, k,h, k,d, k,s,");
  gin.groupCards();
  // The closing bar stays even when no deadwood follows, which is how a reader can tell that the
  // last group is a meld.
  EXPECT_EQ(gin.getMeldstr(), "7,c,*8,c,*9,c,*|k,h,*k,d,*k,s,*|");
}

TEST(MeldString, ReadingRebuildsTheSameMeldsOnTheOtherClient) {
  Cards cards;
  const char* hand = "2,d, 3,d, 4,d, j,c, q,c, k,c, 5,s, 5,h, 5,c, 9,h,";
  Player sender = cards.seat(hand);
  sender.groupCards();
  Player receiver = cards.seat(hand);  // other card objects, same strings
  receiver.updateMelds(sender.getMeldstr());
  // The two sides hold different card objects, so the melds are compared as text, not by pointer.
  EXPECT_EQ(str(receiver.mMelds), str(sender.mMelds));
  EXPECT_EQ(str(receiver.mDeadWoodList), "9,h,");
  EXPECT_EQ(receiver.meldStr, sender.getMeldstr());
}

TEST(MeldString, ReadingForgivesWhatThePeerGotWrong) {
  const struct {
    const char* text;
    const char* melds;
    const char* deadwood;
  } cases[] = {
      {"2,d,*3,d,*4,d,*|", "2,d, 3,d, 4,d,", ""},            // gin: no deadwood
      {"2,d,*3,d,*|4,d,*9,h,*", "", "2,d, 3,d, 4,d, 9,h,"},  // a short "meld" is deadwood
      {"9,h,*2,d,*3,d,*4,d,*", "", "9,h, 2,d, 3,d, 4,d,"},
      {"2,d,*3,d,*4,d,*|a,s,*9,h,*", "2,d, 3,d, 4,d,", "9,h,"},       // unknown cards are dropped
      {"2,d,*2,d,*3,d,*4,d,*|9,h,*9,h,*", "2,d, 3,d, 4,d,", "9,h,"},  // a card named twice counts once
      {"||garbage|*|", "", ""},
      {"", "", ""},
  };
  Cards cards;
  for (const auto& c : cases) {
    // The seat holds these four cards in each case, yet a card the text fails to name appears in
    // neither list. Without any bar the whole text is deadwood, even 2-3-4 of diamonds.
    Player seat = cards.seat("2,d, 3,d, 4,d, 9,h,");
    seat.updateMelds(c.text);
    EXPECT_EQ(str(seat.mMelds), c.melds) << c.text;
    EXPECT_EQ(str(seat.mDeadWoodList), c.deadwood) << c.text;
  }
}

TEST(ConsecutiveSequences, CutsWhereNeighboursAreNotOneApart) {
  using V = std::vector<int>;
  using VV = std::vector<V>;
  EXPECT_EQ(Player::getConsecutiveSequences(V{0, 1, 2}), (VV{{0, 1, 2}}));
  EXPECT_EQ(Player::getConsecutiveSequences(V{6, 5, 4, 3}), (VV{{6, 5, 4, 3}}));
  // The step from 0 to 2 cuts the list, and the remaining 2, 1 is too short: a sequence needs
  // three members. The pair 7, 8 in the next check is dropped for the same reason.
  EXPECT_EQ(Player::getConsecutiveSequences(V{0, 2, 1}), VV{});
  EXPECT_EQ(Player::getConsecutiveSequences(V{0, 1, 2, 7, 8, 4, 5, 6}), (VV{{0, 1, 2}, {4, 5, 6}}));
  EXPECT_EQ(Player::getConsecutiveSequences(V{}), VV{});
}
