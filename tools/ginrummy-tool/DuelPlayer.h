#pragma once
// One side of a duel: it is told the game as its seat sees it and answers
// for that seat. The built-in computers decide in this process; an engine
// is a child process spoken to over the engine protocol (EngineHost.h).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rules/ExpertPlayer.h"
#include "rules/Round.h"

namespace tool {

class DuelPlayer {
 public:
  virtual ~DuelPlayer() = default;

  // A new game; `seat` is the player's seat for all of it, `salt` varies a
  // player's own chance between games.
  virtual void beginGame(int seat, uint64_t salt) = 0;
  // A round is dealt: hands and upcard are on the table, play not begun.
  virtual void beginRound(const rules::Round& round) { (void)round; }
  // The events of a move of either seat, as the round reported them.
  virtual void seen(const rules::Round& round, const std::vector<rules::RoundEvent>& events) {
    (void)round;
    (void)events;
  }
  // The round is over and scored (round.outcome()).
  virtual void endRound(const rules::Round& round) { (void)round; }
  // The game is over; `winnerSeat` is -1 when it was stopped undecided.
  virtual void endGame(const rules::Round& round, int winnerSeat) {
    (void)round;
    (void)winnerSeat;
  }
  // The player's move in its turn. Nothing when it has failed (a broken,
  // silent or malformed answer), with the reason in `error`: that forfeits
  // the game.
  virtual std::optional<rules::Move> choose(rules::Round& round, std::string& error) = 0;
  // The game was forfeited by either side and `winnerSeat` wins it; an
  // engine that failed is started afresh before the next game.
  virtual void abandonGame(int winnerSeat) { (void)winnerSeat; }
};

// The classic or the expert computer.
std::unique_ptr<DuelPlayer> makeComputerPlayer(rules::ComputerLevel level);

}  // namespace tool
