#pragma once
// Whole games between two computer players under the game's rules.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "rules/Deck.h"
#include "rules/Player.h"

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
  void playRound(int round, SimulationStats& stats);
  void deal();
  // One computer turn; false when it ended the round.
  bool playTurn(int seat, SimulationStats& stats);
  void discard(rules::Player& seat, rules::Card* card);
  void endKnockedRound(int knockerSeat, SimulationStats& stats);

  rules::Deck mDeck;
  std::vector<rules::Player> mSeats;
  std::vector<std::unique_ptr<rules::Card>> mTableCards;
  rules::CardList mDiscardPile;
  int mPassCount = 0;
};

SimulationStats simulateGames(int64_t games, uint64_t seed);

}  // namespace tool
