/*
 * Settles a knocked round and tells when the game has ended. scoreKnockedRound drives it: the gin
 * flags are set first because they decide whether makeLayOffs runs, and calculatePoints then
 * counts the deadwood the layoffs have left. The work happens in place on the two players, so
 * hands, melds and point lists are changed when it returns. The game-end checks read the seats'
 * totals afterwards.
 */
#include "RoundScoring.h"

#include "GameConsts.h"

namespace rules {

// The pointer refers into the vector, so it holds only while the vector is not resized.
Player* findKnocker(std::vector<Player>& seats) {
  for (Player& seat : seats)
    if (seat.mIsKnocked) return &seat;
  return nullptr;
}

Player* findDefender(std::vector<Player>& seats) {
  for (Player& seat : seats)
    if (!seat.mIsKnocked) return &seat;
  return nullptr;
}

CardList makeLayOffs(Player& knocker, Player& defender) {
  // A working copy: each card a run takes is struck from it, so no later meld is offered that card
  // again. The defender's own lists stay whole until the end.
  CardList candidates = defender.mDeadWoodList;
  CardList laidOff;

  for (Meld& meld : knocker.mMelds) {
    CardList useful = Meld::getUsefulDeadwoods(meld, candidates);
    if (useful.empty()) continue;
    for (Card* card : useful) {
      laidOff.push_back(card);
      removeCard(candidates, card);
    }
    meld.addCards(useful);
    meld.rankSort();
  }

  // A rank forms at most one set, so a card fits at most one meld here.
  for (Meld& meld : knocker.mMelds) {
    for (Card* card : candidates) {
      int position = Meld::isUseful(meld, card, false);
      if (position == -1) continue;
      meld.addCardAt(card, position);
      if (!containsCard(laidOff, card)) laidOff.push_back(card);
    }
  }

  for (Card* card : laidOff) {
    removeCard(defender.mDeadWoodList, card);
    removeCard(defender.mCards, card);
    knocker.mCards.push_back(card);
  }
  return laidOff;
}

RoundScore calculatePoints(Player& knocker, Player& defender) {
  RoundScore score;
  score.knockerDeadwood = Player::getCardSum(knocker.mDeadWoodList);
  score.defenderDeadwood = Player::getCardSum(defender.mDeadWoodList);
  int k = score.knockerDeadwood;
  int d = score.defenderDeadwood;
  const bool bigGin = knocker.isBigGin();
  const bool gin = knocker.isGin();
  markGin(knocker);
  // Gin must be tested apart from the counts: with 0 against 0, k < d is false, yet the knocker
  // still wins 0 plus GIN_BONUS.
  if (k < d || bigGin || gin) {
    knocker.mRoundPoint = d - k;
    if (bigGin) {
      knocker.mRoundPoint += GameConsts::BIG_GIN_BONUS;
      score.bonus = RoundBonus::BigGin;
    } else if (gin) {
      knocker.mRoundPoint += GameConsts::GIN_BONUS;
      score.bonus = RoundBonus::Gin;
    }
    knocker.mRoundPoints.push_back(knocker.mRoundPoint);
    score.winner = &knocker;
    score.points = knocker.mRoundPoint;
  } else {
    // Knocking with 8 against 6 gives the defender 2 plus UNDERCUT_BONUS; 8 against 8 gives the
    // bonus alone.
    defender.mRoundPoint = k - d + GameConsts::UNDERCUT_BONUS;
    defender.mRoundPoints.push_back(defender.mRoundPoint);
    defender.isUnderCutBonus = true;
    score.winner = &defender;
    score.points = defender.mRoundPoint;
    score.bonus = RoundBonus::Undercut;
  }
  return score;
}

void markGin(Player& knocker) {
  knocker.isBigG = knocker.isBigGin();
  knocker.isGinRummy = knocker.isGin();
}

RoundScore scoreKnockedRound(Player& knocker, Player& defender, CardList* layoffs) {
  markGin(knocker);
  CardList laidOff;
  if (!knocker.isGinRummy && !knocker.isBigGin()) laidOff = makeLayOffs(knocker, defender);
  // Written after gin too, so the caller's list never keeps cards from an earlier round.
  if (layoffs) *layoffs = laidOff;
  return calculatePoints(knocker, defender);
}

bool isGameOver(const std::vector<Player>& seats) {
  for (size_t i = 0; i < seats.size() && i < 2; ++i)
    if (seats[i].getTotalPoints() >= GameConsts::MATCH_POINT) return true;
  return false;
}

// Seat 1 is also the answer when neither total has reached MATCH_POINT, so ask only after
// isGameOver returned true.
const Player* getWinner(const std::vector<Player>& seats) {
  if (seats.empty()) return nullptr;
  if (seats[0].getTotalPoints() >= GameConsts::MATCH_POINT || seats.size() < 2) return &seats[0];
  return &seats[1];
}

}  // namespace rules
