#include <gtest/gtest.h>

#include "Simulation.h"

using tool::SimulationStats;

TEST(Simulation, GamesRunToOneHundredAndTheFiguresAddUp) {
  SimulationStats stats = tool::simulateGames(300, 77);
  EXPECT_EQ(stats.games, 300);
  EXPECT_EQ(stats.wins[0] + stats.wins[1], 300);
  EXPECT_EQ(stats.rounds, stats.knocks + stats.drawnRounds);
  EXPECT_GE(stats.knocks, stats.gins + stats.bigGins + stats.undercuts);
  // Every game needs at least one scored round, and both seats win some games.
  EXPECT_GE(stats.knocks, stats.games);
  EXPECT_GT(stats.wins[0], 0);
  EXPECT_GT(stats.wins[1], 0);
  EXPECT_GT(stats.gins, 0);
  EXPECT_GT(stats.bigGins, 0);
  EXPECT_GT(stats.undercuts, 0);
  EXPECT_GT(stats.drawnRounds, 0);
}

TEST(Simulation, ASeedRepeatsTheSameGames) {
  SimulationStats a = tool::simulateGames(50, 5);
  SimulationStats b = tool::simulateGames(50, 5);
  SimulationStats c = tool::simulateGames(50, 6);
  EXPECT_EQ(a.rounds, b.rounds);
  EXPECT_EQ(a.wins, b.wins);
  EXPECT_EQ(a.gins, b.gins);
  EXPECT_NE(std::make_tuple(a.rounds, a.gins, a.bigGins, a.wins[0]),
            std::make_tuple(c.rounds, c.gins, c.bigGins, c.wins[0]));
}

// The classic player's choices are fixed: faster evaluations must leave every
// game as it was. These figures were taken before the searches went to bit masks.
TEST(Simulation, TheClassicPlayersGamesStayAsTheyWere) {
  struct Case {
    int64_t games;
    uint64_t seed;
    int64_t rounds, wins0, knocks, gins, bigGins, undercuts, drawn;
  };
  const Case cases[] = {
      {300, 77, 1097, 154, 1071, 742, 161, 5, 26},
      {400, 9, 1443, 185, 1408, 944, 212, 20, 35},
  };
  for (const Case& c : cases) {
    SimulationStats stats = tool::simulateGames(c.games, c.seed);
    EXPECT_EQ(std::make_tuple(stats.rounds, stats.wins[0], stats.knocks, stats.gins, stats.bigGins, stats.undercuts,
                              stats.drawnRounds),
              std::make_tuple(c.rounds, c.wins0, c.knocks, c.gins, c.bigGins, c.undercuts, c.drawn))
        << "seed " << c.seed;
  }
}
