#pragma once
// The end of a knocked round: layoffs, the round's score, and the game's end.
#include <vector>

#include "Player.h"

namespace rules {

enum class RoundBonus { None, Gin, BigGin, Undercut };

struct RoundScore {
  Player* winner = nullptr;
  int points = 0;
  RoundBonus bonus = RoundBonus::None;
  int knockerDeadwood = 0;
  int defenderDeadwood = 0;
};

// The first seat that knocked, and the first that did not; none when absent.
Player* findKnocker(std::vector<Player>& seats);
Player* findDefender(std::vector<Player>& seats);

// Lays the defender's deadwood off on the knocker's melds: runs are extended
// first, then sets completed. The laid-off cards leave the defender's deadwood
// and hand and join the knocker's hand; the knocker's melds are extended in
// place. Returns the laid-off cards (empty when none fit).
CardList makeLayOffs(Player& knocker, Player& defender);

// Scores the round from both deadwood lists (after the layoffs): the knocker
// wins with less deadwood, or with gin or big gin; otherwise the defender
// undercuts, an equal count included. Appends the points to the winner's list.
RoundScore calculatePoints(Player& knocker, Player& defender);

// Records the knocker's gin and big gin in its flags.
void markGin(Player& knocker);

// Marks the knocker's gin or big gin, lays off unless it has one, and scores.
// Both hands must have been evaluated.
RoundScore scoreKnockedRound(Player& knocker, Player& defender, CardList* layoffs = nullptr);

// The game is over once a seat's total reaches MATCH_POINT; seat 0 wins if
// its total did, else seat 1.
bool isGameOver(const std::vector<Player>& seats);
const Player* getWinner(const std::vector<Player>& seats);

}  // namespace rules
