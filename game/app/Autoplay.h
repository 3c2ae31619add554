#pragma once
// Whole offline games played through the real table on the manual clock,
// the computer on both seats, counted round by round.
#include <array>
#include <optional>
#include <string>

#include "engine/core/World.h"

namespace ginapp {

struct AutoplayReport {
  int games = 0;
  int rounds = 0;
  std::array<int, 2> wins{};
  int knocks = 0;
  int gins = 0;
  int bigGins = 0;
  int undercuts = 0;
  int drawnRounds = 0;
  int coinsBefore = 0;
  int coinsAfter = 0;
  double seconds = 0.0;  // processor time of the run
  bool stoppedForCoins = false;

  std::string toJson() const;
};

// Plays up to `games` games in `world` (the scenes registered, the store
// set); stops early when the coins no longer cover the stake.
AutoplayReport playGames(engine::World& world, int games);

}  // namespace ginapp
