#pragma once
// Whole offline games played through the real table on the manual clock,
// the computer on both seats, counted round by round.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
  // Online: who played the other seat, the room, and each game's final
  // totals (the local seat first).
  bool online = false;
  bool substitute = false;
  std::string room;
  std::vector<std::array<int, 2>> totals;
  // Online: seconds spent in the background, whether this seat left, and
  // the title of the dialog that ended the match otherwise.
  double pausedSeconds = 0.0;
  bool left = false;
  std::string matchEnd;
  // Online: the account the games were played on, or why the login failed.
  std::string backendId;
  std::string loginError;

  std::string toJson() const;
};

// Plays up to `games` games in `world` (the scenes registered, the store
// set); stops early when the coins no longer cover the stake.
AutoplayReport playGames(engine::World& world, int games);

// The same against whoever the room service brings (PLAY_MODE and the
// private-table settings set beforehand). The manual clock moves while the
// network is waited for a moment each frame. `onRoomCode` hears a private
// table's code as soon as the table exists.
// What an online run does besides playing: the background for a while at
// the start of a round, and leaving at the start of a round.
struct OnlineAutoplayPlan {
  std::optional<int> pauseAtRound;
  double pauseSeconds = 0.0;
  std::optional<int> leaveAtRound;
};

// At a private table a rematch follows each finished game, asked for by the
// table's maker and accepted by the other.
AutoplayReport playOnlineGames(engine::World& world, int games,
                               const std::function<void(const std::string&)>& onRoomCode,
                               const OnlineAutoplayPlan& plan = {});

}  // namespace ginapp
