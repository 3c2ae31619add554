#pragma once
// One round of Gin Rummy as plain state and checked moves. The table, the
// simulator and the peer's messages all drive this one model: a move is
// either refused with a reason, leaving the state exactly as it was, or
// applied whole and answered with the events it caused. The end of the round
// and its scoring belong here too.
#include <array>
#include <memory>
#include <vector>

#include "Deck.h"
#include "Player.h"
#include "RoundScoring.h"

namespace rules {

// How a seat's melds are found: as the player laid the cards out (a meld
// counts only when its cards lie side by side), or grouped wherever they lie
// (runs first, then sets), as the computer sees its hand.
enum class EvalMode { Arranged, Grouped };

enum class Phase { Dealing, Playing, Over };

enum class MoveType { TakeUpcard, Pass, Draw, Discard, Knock };

struct Move {
  MoveType type = MoveType::Draw;
  int seat = 0;
  Card* card = nullptr;  // the card to discard
};

enum class Refusal {
  None,
  RoundOver,
  StillDealing,
  NotYourTurn,
  NotFirstPick,      // a pass outside the first pick
  AlreadyDrew,       // a second take or draw in one turn
  MustDrawFirst,     // a discard or knock before drawing
  FirstPickOnly,     // the stock stays closed until both passed the upcard
  UpcardNotOffered,  // nothing on the pile, or the seat gave it up
  StockExhausted,
  CardNotHeld,
  JustTaken,        // the card taken from the pile goes back only as a knock card
  TooMuchDeadwood,  // a knock above the limit
  AlreadyKnocked,
  KnockCardPending,  // after a knock the only move is its discard
};

const char* refusalName(Refusal refusal);

enum class RoundEventType {
  CardDealt,
  UpcardTurned,
  UpcardTaken,
  Passed,
  CardDrawn,
  CardDiscarded,
  Knocked,
  TurnChanged,
  RoundEnded
};

struct RoundEvent {
  RoundEventType type;
  int seat = -1;
  Card* card = nullptr;
};

struct MoveResult {
  Refusal refusal = Refusal::None;
  std::vector<RoundEvent> events;
  bool ok() const { return refusal == Refusal::None; }
  bool ended() const;  // the move ended the round
};

enum class RoundEnd { None, Knock, Gin, BigGin, Drawn };

// A seat's melds and deadwood as the round ended, before any layoff.
struct SeatHand {
  std::vector<Meld> melds;
  CardList deadwood;
};

// How a round ended and how it was scored.
struct RoundOutcome {
  int round = 0;
  bool drawn = false;  // two stock cards left and nobody knocked
  RoundEnd end = RoundEnd::None;
  int knockerSeat = -1;
  std::array<SeatHand, 2> hands;  // before the layoffs
  CardList layoffs;               // the defender's cards laid on the knocker's melds
  RoundScore score;               // empty for a drawn round
  int winnerSeat = -1;            // of the round
  bool gameOver = false;
  int gameWinnerSeat = -1;
};

class Round {
 public:
  static constexpr int kSeats = GameConsts::NUM_OF_PLAYERS;

  explicit Round(Random random = Random::fromSystem());
  Round(const Round&) = delete;
  Round& operator=(const Round&) = delete;

  // --- state (read freely; change only through the operations below)
  std::vector<Player>& seats() { return mSeats; }
  const std::vector<Player>& seats() const { return mSeats; }
  Player& seat(int index) { return mSeats[size_t(index)]; }
  const Player& seat(int index) const { return mSeats[size_t(index)]; }
  CardList& discardPile() { return mDiscardPile; }
  const CardList& discardPile() const { return mDiscardPile; }
  Deck& deck() { return mDeck; }
  const Deck& deck() const { return mDeck; }
  Card* upcard() const { return mDiscardPile.empty() ? nullptr : mDiscardPile.back(); }
  int turn() const { return mTurn; }
  Phase phase() const { return mPhase; }
  int number() const { return mNumber; }
  bool isOver() const { return mPhase == Phase::Over; }
  bool stockExhausted() const { return mDeck.isEmpty(); }
  bool knockPending() const { return mKnockPending; }
  const RoundOutcome& outcome() const { return mOutcome; }
  EvalMode evaluation(int seat) const { return mEval[size_t(seat)]; }
  void setEvaluation(int seat, EvalMode mode) { mEval[size_t(seat)] = mode; }
  // Evaluates a seat's hand by its mode; returns the deadwood. Only the
  // seat's evaluation (melds, deadwood) changes.
  int evaluate(int seat);

  // --- the round's life
  // A fresh game: totals and round points go.
  void newGame();
  // A fresh shuffled stock.
  void shuffle();
  // Clears the last round: hands, evaluations, the pile and its cards.
  void newRound();
  // Round `roundNumber` is dealt: every seat is back in its first pick.
  void beginDeal(int roundNumber);
  // Deals the next stock card to `seat` (the deal alternates from seat 0).
  Card* dealTo(int seat);
  // Deals every seat its ten cards and turns the upcard.
  void dealAll();
  // The next stock card goes face up on the pile.
  Card* turnUpcard();
  // The deal is over: `firstSeat` has the first pick.
  void startPlay(int firstSeat);

  // --- moves
  Refusal check(const Move& move) const;
  MoveResult apply(const Move& move);
  MoveResult takeUpcard(int seat) { return apply({MoveType::TakeUpcard, seat, nullptr}); }
  MoveResult pass(int seat) { return apply({MoveType::Pass, seat, nullptr}); }
  MoveResult draw(int seat) { return apply({MoveType::Draw, seat, nullptr}); }
  MoveResult discard(int seat, Card* card) { return apply({MoveType::Discard, seat, card}); }
  MoveResult knock(int seat) { return apply({MoveType::Knock, seat, nullptr}); }

  // Changes the order of a seat's hand; false unless `order` holds exactly its cards.
  bool arrangeHand(int seat, const CardList& order);

  // The card objects of this round, dealt or not yet; for tools and views.
  const std::vector<std::unique_ptr<Card>>& cards() const { return mCards; }

 private:
  Card* takeFromStock();
  void giveCard(int seat, Card* card);
  void endRound(MoveResult& result);
  void scoreKnock();
  void nextTurn(MoveResult& result);

  Deck mDeck;
  std::vector<Player> mSeats;
  CardList mDiscardPile;
  std::vector<std::unique_ptr<Card>> mCards;
  std::array<EvalMode, kSeats> mEval{EvalMode::Grouped, EvalMode::Grouped};
  Phase mPhase = Phase::Dealing;
  int mTurn = -1;
  int mNumber = 0;
  bool mKnockPending = false;
  RoundOutcome mOutcome;
};

}  // namespace rules
