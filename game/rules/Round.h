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

// What one seat may see of a round: its own hand, the pile, the counts, and
// what the other seat did in the open (the cards it took from the pile, its
// discards, the upcards it left). A player deciding from this alone cannot
// use a card it has not seen. Cards are the round's own objects.
struct SeatObservation {
  int seat = 0;
  int round = 0;
  Phase phase = Phase::Dealing;
  int turn = -1;
  CardList hand;         // the seat's cards, in the order it keeps them
  CardList discardPile;  // bottom first; the last card is the upcard
  int stockCount = 0;    // cards left in the stock (the last two are never drawn)
  int opponentCardCount = 0;
  bool firstPick = false;      // the round is still in its first pick for this seat
  bool mayTakeUpcard = false;  // the upcard is offered to this seat
  bool hasDrawn = false;       // the seat drew or took its card this turn
  bool knockPending = false;   // the seat knocked and its knock card must go
  Card* justTaken = nullptr;   // taken from the pile this turn; it goes back only as a knock card
  std::array<int, 2> totals{};
  std::array<EvalMode, 2> evaluation{EvalMode::Grouped, EvalMode::Grouped};
  // The other seat, as far as this seat saw it.
  CardList opponentTook;        // from the pile, in order
  CardList opponentHolds;       // of those, the ones it has not thrown since
  CardList opponentDiscarded;   // in order
  CardList opponentPassedOver;  // upcards it was offered and left
  // The round's events in order; the other seat's dealt and drawn cards
  // appear without their card.
  std::vector<RoundEvent> history;
};

// Plays `view.history` back into the view's account of the other seat
// (what it took, holds, threw and left), for `view.seat`.
void readOpenMoves(SeatObservation& view);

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

  // What `seat` may see now.
  SeatObservation observe(int seat) const;
  // Every event of the round so far, the deal and the upcard included, with
  // every card named: for referees and tools, never for a player's choice.
  const std::vector<RoundEvent>& history() const { return mHistory; }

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
  std::vector<RoundEvent> mHistory;
};

}  // namespace rules
