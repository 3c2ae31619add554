/*
 * Wraps the built-in computer as a duel player that remembers only its seat, level and salt and
 * reads the rest from the round.
 */
#include "DuelPlayer.h"

namespace tool {

namespace {

class ComputerDuelPlayer : public DuelPlayer {
 public:
  explicit ComputerDuelPlayer(rules::ComputerLevel level) : mLevel(level) {}

  void beginGame(int seat, uint64_t salt) override {
    mSeat = seat;
    mSalt = salt;
  }

  std::optional<rules::Move> choose(rules::Round& round, std::string& error) override {
    (void)error;
    // Adding the round number gives each round of a game its own salt.
    return rules::chooseComputerMove(round, mSeat, mLevel, mSalt + uint64_t(round.number()));
  }

 private:
  rules::ComputerLevel mLevel;
  int mSeat = 0;
  uint64_t mSalt = 0;
};

}  // namespace

std::unique_ptr<DuelPlayer> makeComputerPlayer(rules::ComputerLevel level) {
  return std::make_unique<ComputerDuelPlayer>(level);
}

}  // namespace tool
