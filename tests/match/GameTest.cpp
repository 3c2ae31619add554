/*
 * Covers what surrounds the rounds: a whole automatic game with its payout, the start of a new
 * game with and without enough coins, and the manager that receives the table. Round and game
 * results arrive through subscriptions, which must be in place before time advances. Coins and
 * statistics are read from the player services, where the table books them.
 */
#include "Hands.h"
#include "MatchFixture.h"
#include "engine/core/Log.h"
#include "match/GameManager.h"
#include "services/GameConsts.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"
#include "services/ServiceHooks.h"

using namespace matchtest;

namespace {

class GameTest : public MatchFixture {};

}  // namespace

TEST_F(GameTest, AutoplayPlaysAWholeGameToAWinnerAndPaysThePotOnce) {
  std::vector<match::RoundOutcome> rounds;
  // The winner starts at -2, which is no seat, so it cannot pass for a result before the game has
  // finished.
  int winner = -2, finishedCount = 0, winAchievements = 0;
  game::ServiceHooks::get().incrementAchievement = [&](const std::string& name, int) {
    if (name == "win1game") ++winAchievements;
  };
  makeTable(/*autoplay=*/true);
  table->roundFinished.subscribe([&](const match::RoundOutcome& o) { rounds.push_back(o); });
  table->gameFinished.subscribe([&](int seat) {
    winner = seat;
    ++finishedCount;
  });

  // Every delay as in play: deals, turns, the 15 s countdown between rounds.
  const double seconds = runUntil([&] { return finishedCount > 0; }, 3600.0);
  // The run gives up after 3600 simulated seconds. The test stops here in that case, because the
  // checks below use the winner as an index.
  ASSERT_EQ(finishedCount, 1);

  const auto& seats = table->mPlayers;
  ASSERT_TRUE(winner == 0 || winner == 1);
  EXPECT_GE(seats[size_t(winner)].getTotalPoints(), 100);
  EXPECT_LT(seats[size_t(1 - winner)].getTotalPoints(), 100);
  EXPECT_TRUE(table->mIsGameOver);
  EXPECT_GT(rounds.size(), 1u) << "a game of one round proves little here";
  EXPECT_EQ(table->mRound, int(rounds.size()));

  // The totals are the scored rounds, nothing else.
  int scored[2] = {0, 0};
  // A drawn round gives points to nobody, so its winner seat is not used as an index.
  for (const auto& o : rounds)
    if (!o.drawn) scored[o.winnerSeat] += o.score.points;
  EXPECT_EQ(scored[0], seats[0].getTotalPoints());
  EXPECT_EQ(scored[1], seats[1].getTotalPoints());

  // Stake taken once for the whole game; the pot of both stakes to a winner.
  const int expected = winner == 0 ? 1000 - 100 + 200 : 900;
  // The local seat ends with 1100 coins after a win and 900 after a loss.
  EXPECT_EQ(game::PlayerPreference::coins(), expected);
  EXPECT_EQ(winAchievements, winner == 0 ? 1 : 0);
  EXPECT_EQ(game::PlayerProfile::gamesWon(), winner == 0 ? 1 : 0);
  EXPECT_EQ(game::PlayerProfile::gamesPlayed(), 1);

  // Shown again, the result settles nothing twice.
  table->updatePlayerStats(winner == 0);
  EXPECT_EQ(game::PlayerPreference::coins(), expected);
  RecordProperty("gameSeconds", std::to_string(int(seconds)));
}

TEST_F(GameTest, ANewGameReloadsWithEnoughCoinsAndOtherwiseOffersTheWayOut) {
  struct Case {
    int coins;
    int reloads;
    size_t dialogs;
  };
  // 500 coins cover the stake of 100, 40 do not.
  for (Case c : {Case{500, 1, 0}, Case{40, 0, 1}}) {
    SCOPED_TRACE(c.coins);
    // Assigning in place restarts the counters for each case while the table, made only once, goes
    // on reporting to the same view.
    view = RecordingView{};
    game::PlayerPreference::setCoins(c.coins);
    if (!table) makeTable();
    table->onNewGame();
    advance(1.1);
    EXPECT_EQ(view.reloads, c.reloads);
    ASSERT_EQ(view.dialogs.size(), c.dialogs);
    if (c.dialogs == 0) continue;
    EXPECT_EQ(view.dialogs[0].title, "NOCOINS");
    EXPECT_EQ(view.dialogs[0].text, "NOCOINSMSG");
    EXPECT_EQ(view.dialogs[0].button, "OK");
    // The recording view never closes a dialog by itself, so the test calls the handler that leads
    // to the menu.
    view.dialogs[0].onClose();
    EXPECT_EQ(view.menus, 1);
  }
}

TEST_F(GameTest, TheGameManagerCountsTheLaunchOnceAndReceivesTheRound) {
  match::GameManager& manager = world.createNode("Manager").addComponent<match::GameManager>();
  // A second manager must neither replace the instance nor count another launch. The frame after
  // it lets both components start.
  world.createNode("Copy").addComponent<match::GameManager>();
  world.advanceFrames(1);
  EXPECT_EQ(match::GameManager::instance, &manager);
  EXPECT_EQ(game::PlayerPreference::launchCount(), 1);
  EXPECT_FALSE(engine::log::enabled());
  // Logging is a global switch that is off once the manager has started, so it is turned on again
  // here.
  engine::log::setEnabled(true);

  makeScriptedTable(dealOrder(kLooseHand, kKnockingOpponent, "j,h,"));
  untilMyTurn();
  table->onPass();
  runUntil([&] { return manager.mGameComp.get() != nullptr; }, 10.0);
  EXPECT_EQ(manager.mGameComp.get(), table);
  EXPECT_EQ(&manager.mGameComp->mPlayers, &table->mPlayers);
}
