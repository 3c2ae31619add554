#include "Simulation.h"

#include "rules/ComputerPlayer.h"

namespace tool {

GameSimulator::GameSimulator(uint64_t seed) : mRound(rules::Random(seed)) {
  for (int seat = 0; seat < rules::Round::kSeats; ++seat) {
    mRound.seat(seat).mIsAI = true;
    mRound.setEvaluation(seat, rules::EvalMode::Grouped);
  }
}

int GameSimulator::playGame(SimulationStats& stats) {
  mRound.newGame();
  int number = 0;
  do {
    playRound(++number, stats);
  } while (!mRound.outcome().gameOver);
  const int winner = mRound.outcome().gameWinnerSeat;
  ++stats.games;
  ++stats.wins[size_t(winner)];
  return winner;
}

void GameSimulator::playRound(int number, SimulationStats& stats) {
  ++stats.rounds;
  mRound.newRound();
  mRound.shuffle();
  mRound.beginDeal(number);
  mRound.dealAll();
  // Odd rounds start with seat 0, even rounds with seat 1.
  mRound.startPlay(number % 2 == 1 ? 0 : 1);
  while (!mRound.isOver()) {
    const int seat = mRound.turn();
    // The computer's choice is always legal; a refusal would mean a fault
    // in the rules, and stopping the round is better than looping on it.
    if (!mRound.apply(rules::chooseMove(mRound, seat)).ok()) break;
  }
  const rules::RoundOutcome& outcome = mRound.outcome();
  switch (outcome.end) {
    case rules::RoundEnd::Drawn: ++stats.drawnRounds; return;
    case rules::RoundEnd::None: return;
    default: ++stats.knocks; break;
  }
  switch (outcome.score.bonus) {
    case rules::RoundBonus::Gin: ++stats.gins; break;
    case rules::RoundBonus::BigGin: ++stats.bigGins; break;
    case rules::RoundBonus::Undercut: ++stats.undercuts; break;
    case rules::RoundBonus::None: break;
  }
}

SimulationStats simulateGames(int64_t games, uint64_t seed) {
  SimulationStats stats;
  GameSimulator simulator(seed);
  for (int64_t i = 0; i < games; ++i) simulator.playGame(stats);
  return stats;
}

}  // namespace tool
