#pragma once
// The expert computer opponent. It decides from what its seat sees alone
// (Round::observe): its hand, the pile, the counts, and what the other seat
// did in the open. From that it keeps track of every card it knows, guesses
// the other hand by drawing many hands the other seat could hold (fewer of
// those that contradict what it took, threw and left), and chooses:
// - the draw: the upcard when the hand it makes is worth more than a card
//   from the stock, counted over every card the stock may still hold;
// - the discard: the card whose loss leaves the best hand after the next
//   draw, less the chance that the other seat melds it;
// - the knock: whenever the points it expects over the guessed hands are
//   worth it, never into a certain undercut, and always for gin.
// It reads its own hand as the rules read a computer's seat (runs first,
// then sets), and the other hand as that seat's reading does.
#include <cstdint>
#include <string_view>

#include "Round.h"

namespace rules {

struct ExpertSettings {
  int samples = 64;             // guessed hands of the other seat per decision
  double knockBonus = 8.0;      // worth of a hand that may knock, in deadwood points
  double ginBonus = 12.0;       // and of one without deadwood
  double feedPenalty = 6.0;     // cost of a discard the other seat melds
  double lookahead = 0.7;       // weight of the hand after the next draw against the hand now
  double undercutLimit = 0.35;  // largest chance of an undercut it knocks into
  double knockMargin = 0.0;     // the points a knock must be expected to bring
};

// The expert's move for `view.seat`, whose turn it must be. `salt` varies the
// guessed hands between games; the same view and salt give the same move.
Move chooseExpertMove(const SeatObservation& view, uint64_t salt = 0, const ExpertSettings& settings = {});
Move chooseExpertMove(const Round& round, int seat, uint64_t salt = 0);

// Which computer plays a seat.
enum class ComputerLevel { Classic, Expert };
const char* computerLevelName(ComputerLevel level);  // "classic", "expert"
bool parseComputerLevel(std::string_view text, ComputerLevel& level);

// The move of the computer of `level`: the classic one, which regroups the
// seat's evaluation as it chooses, or the expert, which changes nothing.
Move chooseComputerMove(Round& round, int seat, ComputerLevel level, uint64_t salt = 0);

}  // namespace rules
