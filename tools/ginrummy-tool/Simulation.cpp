#include "Simulation.h"

#include "rules/ComputerPlayer.h"
#include "rules/GameConsts.h"
#include "rules/RoundScoring.h"

namespace tool {

using rules::Card;
using rules::GameConsts;
using rules::Player;

GameSimulator::GameSimulator(uint64_t seed) : mDeck(rules::Random(seed)), mSeats(2) {
  for (int i = 0; i < 2; ++i) {
    mSeats[size_t(i)].mID = mSeats[size_t(i)].mSeatID = mSeats[size_t(i)].mPlayerPosition = i;
    mSeats[size_t(i)].mIsAI = true;
  }
}

int GameSimulator::playGame(SimulationStats& stats) {
  for (Player& seat : mSeats) seat.setDefaults(true);
  int round = 0;
  while (!rules::isGameOver(mSeats)) playRound(++round, stats);
  int winner = rules::getWinner(mSeats) == &mSeats[0] ? 0 : 1;
  ++stats.games;
  ++stats.wins[size_t(winner)];
  return winner;
}

void GameSimulator::playRound(int round, SimulationStats& stats) {
  ++stats.rounds;
  for (Player& seat : mSeats) {
    seat.setDefaults(false);
    seat.mIsKnocked = false;
    seat.mMelds.clear();
  }
  mDiscardPile.clear();
  mTableCards.clear();
  mDeck.createDeck();
  mPassCount = round == 1 ? 0 : -1;
  deal();

  // Odd rounds start with seat 0, even rounds with seat 1.
  int seat = round % 2 == 1 ? 0 : 1;
  while (playTurn(seat, stats)) seat = 1 - seat;
}

void GameSimulator::deal() {
  for (int i = 0; i < GameConsts::NUM_OF_PLAYERS * GameConsts::NUM_OF_CARDS; ++i) {
    mTableCards.push_back(mDeck.getCard());
    mSeats[size_t(i % 2)].addCard(mTableCards.back().get(), i % 2);
  }
  mTableCards.push_back(mDeck.getCard());
  mTableCards.back()->mIsDeckCard = true;
  mTableCards.back()->mPlayerID = -1;
  mDiscardPile.push_back(mTableCards.back().get());
}

bool GameSimulator::playTurn(int seatIndex, SimulationStats& stats) {
  Player& seat = mSeats[size_t(seatIndex)];
  Player& other = mSeats[size_t(1 - seatIndex)];
  Card* upcard = mDiscardPile.empty() ? nullptr : mDiscardPile.back();

  if (seat.mCanTakeDiscard && rules::canTakeTheCard(seat.mCards, upcard)) {
    mDiscardPile.pop_back();
    upcard->mCanDiscard = false;
    upcard->mIsDeckCard = false;
    seat.mIsFirstPick = other.mIsFirstPick = false;
    seat.mCanTakeDiscard = other.mCanTakeDiscard = true;
    mPassCount = -1;
    upcard->mPlayerID = seatIndex;
    seat.addCard(upcard, seatIndex);
  } else if (seat.mIsFirstPick) {
    seat.mIsFirstPick = false;
    seat.mCanTakeDiscard = false;
    if (++mPassCount > 1) other.mCanTakeDiscard = false;
    return true;
  } else {
    mTableCards.push_back(mDeck.getCard());
    Card* drawn = mTableCards.back().get();
    if (!drawn) {  // never happens: the round ends with two cards left
      ++stats.drawnRounds;
      return false;
    }
    seat.mCanTakeDiscard = other.mCanTakeDiscard = true;
    mPassCount = 0;
    drawn->mPlayerID = seatIndex;
    seat.addCard(drawn, seatIndex);
  }

  if (rules::computerShouldKnock(seat)) {
    seat.setKnocked();
    if (Card* thrown = seat.getDiscardCardOnKnock()) discard(seat, thrown);
    endKnockedRound(seatIndex, stats);
    return false;
  }

  Card* thrown = seat.getCardToDiscard();
  if (!thrown) thrown = seat.mDeadWoodList.empty() ? seat.mCards.front() : seat.mDeadWoodList.front();
  discard(seat, thrown);
  for (Card* card : seat.mCards) {
    if (!card->mCanDiscard) {
      card->mCanDiscard = true;
      break;
    }
  }
  if (mDeck.isEmpty()) {
    ++stats.drawnRounds;
    return false;
  }
  return true;
}

void GameSimulator::discard(Player& seat, Card* card) {
  seat.removeCard(card, seat.mPlayerPosition);
  card->mPlayerID = -1;
  card->mIsDeckCard = true;
  card->mSelected = false;
  mDiscardPile.push_back(card);
}

void GameSimulator::endKnockedRound(int knockerSeat, SimulationStats& stats) {
  Player& knocker = mSeats[size_t(knockerSeat)];
  Player& defender = mSeats[size_t(1 - knockerSeat)];
  knocker.groupCards(false);
  defender.groupCards(false);
  rules::RoundScore score = rules::scoreKnockedRound(knocker, defender);
  ++stats.knocks;
  switch (score.bonus) {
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
