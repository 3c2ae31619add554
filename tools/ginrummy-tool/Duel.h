#pragma once
// Whole games between two players under the game's rules (the same round
// model the table plays), with the figures that tell which one is stronger.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DuelPlayer.h"

namespace tool {

// Makes a fresh player for one side; called once per thread and side.
using PlayerFactory = std::function<std::unique_ptr<DuelPlayer>()>;

struct DuelOptions {
  int64_t games = 0;
  uint64_t seed = 1;
  int threads = 1;
  int maxRounds = 200;         // a game still open after this many rounds is stopped undecided
  int maxMovesPerRound = 400;  // and so is one whose round never ends
};

struct SideFigures {
  int64_t wins = 0;
  int64_t points = 0;  // the side's game totals, added up
  int64_t knocks = 0;  // rounds it ended by a knock, gins included
  int64_t gins = 0;    // gins that are not big gins
  int64_t bigGins = 0;
  int64_t undercuts = 0;  // rounds it won as the defender
  int64_t forfeits = 0;
  int64_t decisions = 0;
  double meanDecisionMs = 0;
  double p99DecisionMs = 0;
  double maxDecisionMs = 0;
};

struct DuelFigures {
  int64_t games = 0;
  int64_t undecided = 0;
  int64_t rounds = 0;
  int64_t drawnRounds = 0;
  std::array<SideFigures, 2> sides;  // a, b
  std::vector<std::string> errors;   // why games were forfeited, the first few
};

// Side a sits in seat 0 in even games and in seat 1 in odd ones; both games
// of a pair are dealt the same cards round by round, so luck of the deal
// falls on both sides alike. Round 1 of every game starts with seat 0, and
// the seat that starts alternates from round to round. The same seed gives
// the same games, however many threads play them.
DuelFigures runDuel(const PlayerFactory& a, const PlayerFactory& b, const DuelOptions& options);

// The 95% interval of a rate of `wins` in `games` (Wilson's score interval).
std::array<double, 2> winInterval(int64_t wins, int64_t games);

}  // namespace tool
