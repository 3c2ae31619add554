#include <ostream>

#include "Hands.h"
#include "MatchFixture.h"
#include "services/PlayerPreference.h"

using namespace matchtest;
using rules::RoundBonus;

namespace {

// Melds in hand order after the sort: hearts, diamonds, then spades last,
// so a spade taken from the pile joins the spade run at the end.
const std::vector<std::string> kGinShape = {"a,h,", "2,h,", "3,h,", "4,d,",  "5,d,",
                                            "6,d,", "7,d,", "9,s,", "10,s,", "j,s,"};
const std::vector<std::string> kSevenShape = {"a,h,", "2,h,", "3,h,", "4,d,",  "5,d,",
                                              "6,d,", "7,c,", "9,s,", "10,s,", "j,s,"};
// Deadwood 71; the 8 of diamonds would extend the run 4-7 of diamonds.
const std::vector<std::string> kDefenderWithEight = {"2,s,", "3,s,", "5,s,", "6,c,", "8,h,",
                                                     "9,c,", "j,h,", "q,c,", "k,d,", "8,d,"};
// Deadwood 70; the 7 of diamonds extends the run 4-6 of diamonds.
const std::vector<std::string> kDefenderWithSeven = {"2,s,", "3,s,", "5,s,", "6,c,", "8,h,",
                                                     "9,c,", "j,h,", "q,c,", "k,d,", "7,d,"};

struct KnockCase {
  const char* name;
  const std::vector<std::string>* hand;
  const std::vector<std::string>* defender;
  const char* upcard;
  const char* caption;
  RoundBonus bonus;
  int points;
  const char* defenderCard;  // stays with the defender, or is laid off
  bool laidOff;
};

// Cases print as their names in test listings.
void PrintTo(const KnockCase& c, std::ostream* os) { *os << c.name; }

class KnockTest : public MatchFixture, public testing::WithParamInterface<KnockCase> {};
class KnockFlowTest : public MatchFixture {};

}  // namespace

TEST_P(KnockTest, TheLocalKnockThrowsItsCardAndTheRoundIsScoredAfterLayoffs) {
  const KnockCase& c = GetParam();
  std::vector<match::RoundOutcome> rounds;
  makeScriptedTable(dealOrder(*c.hand, *c.defender, c.upcard));
  table->roundFinished.subscribe([&](const match::RoundOutcome& o) { rounds.push_back(o); });
  untilMyTurn();
  table->onKnock();  // before the draw: refused
  EXPECT_FALSE(table->mPlayers[0].mIsKnocked);

  rules::Card* taken = upcard();
  table->onCardTap(taken);
  advance(0.8);
  ASSERT_TRUE(view.knockShown);
  EXPECT_EQ(view.knockCaption, c.caption);

  table->onKnock();
  EXPECT_TRUE(table->mPlayers[0].mIsKnocked);
  EXPECT_FALSE(view.knockShown);
  runUntil([&] { return !rounds.empty(); }, 10.0);

  const match::RoundOutcome& o = rounds[0];
  EXPECT_EQ(o.knockerSeat, 0);
  EXPECT_EQ(o.winnerSeat, 0);
  EXPECT_EQ(o.score.bonus, c.bonus);
  EXPECT_EQ(o.score.points, c.points);
  EXPECT_EQ(table->mPlayers[0].getTotalPoints(), c.points);
  rules::Card* watched = nullptr;
  for (const rules::Player& seat : table->mPlayers)
    if (rules::Card* found = seat.getCard(c.defenderCard)) watched = found;
  ASSERT_NE(watched, nullptr);
  EXPECT_EQ(rules::containsCard(table->mPlayers[0].mCards, watched), c.laidOff);
  EXPECT_EQ(rules::containsCard(table->mPlayers[1].mDeadWoodList, watched), !c.laidOff);
}

INSTANTIATE_TEST_SUITE_P(Knocks, KnockTest,
                         testing::Values(
                             // Deadwood 7 after the king goes; the 7 of diamonds is laid off first.
                             KnockCase{"Seven", &kSevenShape, &kDefenderWithSeven, "k,c,", "KNOCKFOR #7",
                                       RoundBonus::None, 63 - 7, "7,d,", true},
                             // One deadwood card to throw: gin, and no layoff even where one fits.
                             KnockCase{"Gin", &kGinShape, &kDefenderWithEight, "k,c,", "KNOCKFOR GIN", RoundBonus::Gin,
                                       71 + 25, "8,d,", false},
                             // All eleven melded: big gin, which also ends the game at once.
                             KnockCase{"BigGin", &kGinShape, &kDefenderWithEight, "q,s,", "KNOCKFOR BIGGIN",
                                       RoundBonus::BigGin, 71 + 31, "8,d,", false}),
                         [](const testing::TestParamInfo<KnockCase>& info) { return std::string(info.param.name); });

TEST_F(KnockFlowTest, ABigGinThrowsNothingAndEndsTheRound1_2sAfterTheKnock) {
  makeScriptedTable(dealOrder(kGinShape, kDefenderWithEight, "q,s,"));
  untilMyTurn();
  table->onCardTap(upcard());
  advance(0.8);
  table->onKnock();
  advance(1.15);
  EXPECT_TRUE(table->mIsMyTurn);
  advance(0.1);
  EXPECT_FALSE(table->mIsMyTurn);
  EXPECT_EQ(table->mPlayers[0].mCards.size(), 11u);
  EXPECT_TRUE(table->mDiscardPile.empty());
  EXPECT_TRUE(table->mPlayers[0].isGinRummy);

  // 102 points end the game in this round: the pot is paid.
  runUntil([&] { return table->mIsGameOver; }, 5.0);
  EXPECT_EQ(game::PlayerPreference::coins(), 900 + 200);
}

TEST_F(KnockFlowTest, TheComputerKnocksWithGinAfterTakingTheUpcard) {
  std::vector<match::RoundOutcome> rounds;
  makeScriptedTable(dealOrder(kLooseHand, kKnockingOpponent, "j,h,"));
  table->roundFinished.subscribe([&](const match::RoundOutcome& o) { rounds.push_back(o); });
  untilMyTurn();
  table->onPass();
  // 0.8 s to its turn, it takes at once, knocks 0.5 s later and throws the
  // king 0.5 s after that, which lands 0.4 s later and ends the round.
  advance(1.25);
  EXPECT_FALSE(table->mPlayers[1].mIsKnocked);
  advance(0.1);
  EXPECT_TRUE(table->mPlayers[1].mIsKnocked);
  EXPECT_EQ(view.soundCount(game::AudioClips::Knock), 1);
  EXPECT_TRUE(table->looks().of(table->mPlayers[0].mCards[0]).inHand == false) << "no arranging after a knock";
  advance(0.8);
  EXPECT_TRUE(table->mDiscardPile.empty());
  advance(0.1);
  ASSERT_EQ(table->mDiscardPile.size(), 1u);
  EXPECT_EQ(upcard()->mCardStr, "k,c,");
  EXPECT_TRUE(table->looks().of(upcard()).faceVisible);

  // The result 2 s later: gin, so scored at once, the local hand all deadwood.
  runUntil([&] { return !rounds.empty(); }, 5.0);
  EXPECT_EQ(rounds[0].knockerSeat, 1);
  EXPECT_EQ(rounds[0].score.bonus, RoundBonus::Gin);
  EXPECT_EQ(rounds[0].score.points, 61 + 25);
}
