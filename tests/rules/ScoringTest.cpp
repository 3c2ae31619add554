/*
 * Checks how a knocked round is settled: which defender cards move onto the knocker's melds, who
 * then wins, with how many points and bonus, and when the totals end the game. Hands are written
 * as text such as "4,h, 5,h," and turned into cards, and melds are compared as text too. Round
 * prepares two grouped seats for the layoff tests and the whole-round tests, while the table of
 * worked examples fills in deadwood directly to test the points alone. Seats must be grouped
 * before layoffs or scoring, because both work from the melds and deadwood that grouping leaves in
 * the player.
 */
#include <gtest/gtest.h>

#include "CardsFixture.h"
#include "rules/RoundScoring.h"

using namespace rules;
using rulestest::Cards;
using rulestest::str;

namespace {

// Two evaluated seats: seat 0 knocked.
struct Round {
  // Declared before the seats, so it is built first and destroyed last; the seats hold Card
  // pointers obtained from it.
  Cards cards;
  std::vector<Player> seats = std::vector<Player>(2);
  Round(const char* knocker, const char* defender) {
    for (Card* card : cards(knocker)) seats[0].addCard(card, 0);
    for (Card* card : cards(defender)) seats[1].addCard(card, 1);
    seats[0].setKnocked();
    seats[0].groupCards();
    seats[1].groupCards();
  }
  Player& knocker() { return seats[0]; }
  Player& defender() { return seats[1]; }
};

}  // namespace

TEST(Layoffs, ExtendRunsInRankOrderAndCompleteSets) {
  // The 3 and 7 of hearts extend 4-5-6 at either end, and the 9 of hearts is the fourth nine. It
  // cannot join the run because the 8 of hearts is absent. Three cards change hands: 10 - 3 = 7
  // and 10 + 3 = 13.
  Round round("4,h, 5,h, 6,h, 9,c, 9,d, 9,s, k,c, k,d, 2,s, 3,c,", "7,h, 9,h, 3,h, a,s, 2,d, j,c, j,d, q,s, 5,c, 8,d,");
  CardList laid = makeLayOffs(round.knocker(), round.defender());
  EXPECT_EQ(str(laid), "3,h, 7,h, 9,h,");
  EXPECT_EQ(str(round.knocker().mMelds), "3,h, 4,h, 5,h, 6,h, 7,h, | 9,c, 9,d, 9,s, 9,h,");
  EXPECT_EQ(round.defender().mCards.size(), 7u);
  EXPECT_EQ(round.knocker().mCards.size(), 13u);
  EXPECT_EQ(str(round.defender().mDeadWoodList), "a,s, 2,d, j,c, j,d, q,s, 5,c, 8,d,");
}

TEST(Layoffs, NothingFitsGivesNoLayoffs) {
  // The near misses matter here: the 8 of hearts leaves a gap after the 6, and the 3 of diamonds
  // is next to the 4 in the wrong suit.
  Round round("4,h, 5,h, 6,h, 9,c, 9,d, 9,s, k,c, k,d, 2,s, 3,c,",
              "8,h, 10,s, 3,d, a,s, 2,d, j,c, j,d, q,s, 5,c, 8,d,");
  EXPECT_TRUE(makeLayOffs(round.knocker(), round.defender()).empty());
  EXPECT_EQ(round.defender().mCards.size(), 10u);
}

TEST(Layoffs, TheDefendersOwnMeldsStay) {
  // The 7 of hearts would extend the knocker's run, but it belongs to the defender's own 7-8-9 and
  // so is not deadwood.
  Round round("4,h, 5,h, 6,h, 9,c, 9,d, 9,s, k,c, k,d, 2,s, 3,c,", "7,h, 8,h, 9,h, a,s, 2,d, j,c, j,d, q,s, 5,c, 8,d,");
  EXPECT_TRUE(makeLayOffs(round.knocker(), round.defender()).empty());
}

TEST(Scoring, WorkedExamples) {
  const struct {
    // Deadwood totals of the knocker and the defender. The points are the difference plus the
    // bonus: 19 - 7 = 12 without one, 33 + 25 = 58 for gin, 20 + 31 = 51 for big gin. A tie at 8
    // goes to the defender as an undercut, 0 + 25, and 9 against 4 gives 5 + 25 = 30.
    int k, d;
    bool gin, bigGin;
    bool knockerWins;
    int points;
    RoundBonus bonus;
  } cases[] = {
      {7, 19, false, false, true, 12, RoundBonus::None},     {0, 33, true, false, true, 58, RoundBonus::Gin},
      {0, 20, false, true, true, 51, RoundBonus::BigGin},    {8, 8, false, false, false, 25, RoundBonus::Undercut},
      {9, 4, false, false, false, 30, RoundBonus::Undercut}, {0, 0, true, false, true, 25, RoundBonus::Gin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.k << " vs " << c.d);
    Cards cards;
    Player knocker, defender;
    // Deadwood made of cards whose values add up to the wanted totals.
    auto deadwoodOf = [&](int total) {
      // Kings take the tens and one club takes the rest: 33 becomes three kings and the 3 of
      // clubs, 20 two kings, and 0 an empty list.
      CardList list;
      for (const char* ten : {"k,c,", "k,d,", "k,h,", "k,s,"}) {
        if (total < 10) break;
        list.push_back(cards.one(ten));
        total -= 10;
      }
      if (total > 0) list.push_back(cards.one(std::to_string(total) == "1" ? "a,c," : std::to_string(total) + ",c,"));
      return list;
    };
    knocker.mDeadWoodList = deadwoodOf(c.k);
    defender.mDeadWoodList = deadwoodOf(c.d);
    // Big gin and gin both have no deadwood, so the hand's length tells them apart: eleven cards
    // here against ten.
    knocker.mCards = cards(c.bigGin ? "a,s, 2,s, 3,s, 4,s, 5,s, 6,s, 7,s, 8,s, 9,s, 10,s, j,s,"
                                    : "a,s, 2,s, 3,s, 4,s, 5,s, 6,s, 7,s, 8,s, 9,s, 10,s,");
    RoundScore score = calculatePoints(knocker, defender);
    Player& winner = c.knockerWins ? knocker : defender;
    Player& loser = c.knockerWins ? defender : knocker;
    EXPECT_EQ(score.winner, &winner);
    EXPECT_EQ(score.points, c.points);
    EXPECT_EQ(score.bonus, c.bonus);
    EXPECT_EQ(winner.mRoundPoint, c.points);
    EXPECT_EQ(winner.mRoundPoints, std::vector<int32_t>{c.points});
    EXPECT_EQ(loser.mRoundPoint, 0);
    EXPECT_TRUE(loser.mRoundPoints.empty());
    EXPECT_EQ(knocker.isBigG, c.bigGin);
    // In this table the defender wins by undercut alone, so the flag is the opposite of a
    // knocker's win.
    EXPECT_EQ(defender.isUnderCutBonus, !c.knockerWins);
  }
}

TEST(Scoring, GinIsScoredWithoutLayoffs) {
  // The defender's 8 of hearts would fit the knocker's run.
  Round round("4,h, 5,h, 6,h, 7,h, 9,c, 9,d, 9,s, j,c, q,c, k,c, 2,s,",
              "8,h, 10,s, 3,d, a,s, 2,d, j,h, j,d, q,s, 5,c, 8,d,");
  // Ten cards after the knock's discard: the 2 of spades went to the pile.
  round.knocker().removeCard(round.knocker().getCard("2,s,"), 0);
  // The constructor grouped eleven cards with the 2 of spades as deadwood; grouping again leaves
  // ten cards, all in melds.
  round.knocker().groupCards();
  CardList layoffs;
  RoundScore score = scoreKnockedRound(round.knocker(), round.defender(), &layoffs);
  EXPECT_TRUE(layoffs.empty());
  EXPECT_TRUE(round.knocker().isGinRummy);
  EXPECT_EQ(score.bonus, RoundBonus::Gin);
  // All ten defender cards count, 67 in total, plus 25. Laying off the 8 of hearts would have cost
  // the knocker 8 points.
  EXPECT_EQ(score.points, 8 + 10 + 3 + 1 + 2 + 10 + 10 + 10 + 5 + 8 + 25);
}

TEST(Scoring, LayoffsCanTurnAWinIntoAnUndercut) {
  // Knocker deadwood 5; defender 7 + 3 = 10 before the 7 of hearts is laid off, 3 after.
  Round round("4,h, 5,h, 6,h, k,c, k,s, k,h, 10,d, j,d, q,d, 5,s,",
              "7,h, 3,d, 2,d, 2,h, 2,c, 6,s, 7,s, 8,s, 9,s, 10,s,");
  CardList layoffs;
  // Layoffs come before the comparison. Without them the knocker would win 10 - 5 = 5; with them
  // the defender wins 2 + 25 = 27.
  RoundScore score = scoreKnockedRound(round.knocker(), round.defender(), &layoffs);
  EXPECT_EQ(str(layoffs), "7,h,");
  EXPECT_EQ(score.winner, &round.defender());
  EXPECT_EQ(score.knockerDeadwood, 5);
  EXPECT_EQ(score.defenderDeadwood, 3);
  EXPECT_EQ(score.points, 5 - 3 + 25);
  EXPECT_EQ(score.bonus, RoundBonus::Undercut);
}

TEST(GameEnd, AtOneHundredSeatZeroFirst) {
  std::vector<Player> seats(2);
  EXPECT_FALSE(isGameOver(seats));
  // The total is the sum of the round points: 60 + 39 = 99 is one short, and the extra point
  // reaches 100.
  seats[1].mRoundPoints = {60, 39};
  EXPECT_FALSE(isGameOver(seats));
  seats[1].mRoundPoints.push_back(1);
  EXPECT_TRUE(isGameOver(seats));
  EXPECT_EQ(getWinner(seats), &seats[1]);
  // Both seats now stand at 100, and the first one is returned.
  seats[0].mRoundPoints = {100};
  EXPECT_EQ(getWinner(seats), &seats[0]);
  EXPECT_EQ(findKnocker(seats), nullptr);
  seats[1].setKnocked();
  EXPECT_EQ(findKnocker(seats), &seats[1]);
  EXPECT_EQ(findDefender(seats), &seats[0]);
}
