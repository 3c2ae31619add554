#pragma once
// Whole games between two computer players under the game's rules.
#include <array>
#include <cstdint>

#include "rules/Round.h"

namespace tool {

struct SimulationStats {
  int64_t games = 0;
  int64_t rounds = 0;
  std::array<int64_t, 2> wins{};
  int64_t knocks = 0;  // every round ended by a knock, gins included
  int64_t gins = 0;    // gins that are not big gins
  int64_t bigGins = 0;
  int64_t undercuts = 0;
  int64_t drawnRounds = 0;
};

class GameSimulator {
 public:
  explicit GameSimulator(uint64_t seed);
  // Plays one game to MATCH_POINT and adds it to `stats`; returns the winner's seat.
  int playGame(SimulationStats& stats);

 private:
  void playRound(int number, SimulationStats& stats);

  rules::Round mRound;
};

SimulationStats simulateGames(int64_t games, uint64_t seed);

}  // namespace tool
