/*
 * Plays the engine's part of the protocol with the built-in computers, reading lines from the host
 * and writing an answer to the greeting and to each "go". The other lines build up mView, the
 * round as one seat may know it, from which the computer chooses. An answer moves no cards in the
 * view; that happens when the host reports the move with "took", "drew" or "discarded". The lines
 * must therefore arrive in the order of play: "newgame", "round", "hand", "upcard", then the
 * moves.
 */
#include "EngineSide.h"

#include <array>
#include <cstdint>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "rules/CardString.h"
#include "rules/ComputerPlayer.h"
#include "rules/Deck.h"

namespace tool {

using rules::Card;
using rules::CardList;
using rules::RoundEvent;
using rules::RoundEventType;

namespace {

// The round as one seat is told it: the same view the round model gives a
// seat, built from the protocol's lines.
class EngineTable {
 public:
  explicit EngineTable(rules::ComputerLevel level) : mLevel(level) {}

  // Handles one line; false to stop.
  bool handle(const std::string& line, std::ostream& out) {
    // Split at white space, so repeated blanks do not matter. A known command with the wrong
    // number of words falls through and is ignored like an unknown one.
    std::istringstream in(line);
    std::string command;
    in >> command;
    std::vector<std::string> args;
    for (std::string word; in >> word;) args.push_back(word);
    if (command == "quit") return false;
    if (command == "ginrummy") {
      // endl flushes as well as ending the line; the host waits with a deadline, so an answer left
      // in a buffer could come too late.
      out << "id name ginrummy-tool " << rules::computerLevelName(mLevel) << "\nginrummy ok" << std::endl;
    } else if (command == "rules") {
      readRules(args);
    } else if (command == "newgame" && args.size() >= 1) {
      mView.seat = number(args[0]) == 1 ? 1 : 0;
      mSalt = args.size() >= 2 ? unsignedNumber(args[1]) : 0;
      mView.totals = {0, 0};
    } else if (command == "round" && args.size() >= 1) {
      newRound(int(number(args[0])), args);
    } else if (command == "hand") {
      for (const std::string& text : args) deal(mView.seat, cardOf(text));
      // The other seat is dealt as many cards as this one, but unseen, as null cards.
      for (size_t i = 0; i < args.size(); ++i) deal(1 - mView.seat, nullptr);
    } else if (command == "upcard" && args.size() == 1) {
      Card* card = cardOf(args[0]);
      mView.discardPile.push_back(card);
      record(RoundEventType::UpcardTurned, -1, card);
    } else if (command == "took" && args.size() == 2) {
      took(seatOf(args[0]), cardOf(args[1]));
    } else if (command == "passed" && args.size() == 1) {
      passed(seatOf(args[0]));
    } else if (command == "drew" && !args.empty()) {
      drew(seatOf(args[0]), args.size() >= 2 ? cardOf(args[1]) : nullptr);
    } else if (command == "discarded" && args.size() == 2) {
      discarded(seatOf(args[0]), cardOf(args[1]));
    } else if (command == "knocked" && args.size() == 1) {
      // Only this seat's own knock leaves a discard for it to choose.
      if (seatOf(args[0]) == mView.seat) mView.knockPending = true;
      record(RoundEventType::Knocked, seatOf(args[0]), nullptr);
    } else if (command == "scores" && args.size() == 2) {
      mView.totals = {int(number(args[0])), int(number(args[1]))};
    } else if (command == "go") {
      out << answer() << std::endl;
    }
    // Anything else (the end of a round, the end of a game) needs no answer.
    return true;
  }

 private:
  // Text that is no number, or one out of range, reads as 0 instead of stopping the engine.
  static long long number(const std::string& text) {
    try {
      return std::stoll(text);
    } catch (const std::exception&) {
      return 0;
    }
  }
  // Needed besides number because a salt can use all 64 bits; the signed reading would turn values
  // above its range into 0.
  static uint64_t unsignedNumber(const std::string& text) {
    try {
      return std::stoull(text);
    } catch (const std::exception&) {
      return 0;
    }
  }
  static int seatOf(const std::string& text) { return number(text) == 1 ? 1 : 0; }

  // "reading grouped laidout": how each seat's melds are read.
  void readRules(const std::vector<std::string>& args) {
    // The bound leaves room for both words after "reading", one for each seat. Any word but
    // "laidout" means grouped.
    for (size_t i = 0; i + 2 < args.size(); ++i) {
      if (args[i] != "reading") continue;
      for (size_t seat = 0; seat < 2; ++seat)
        mView.evaluation[seat] = args[i + 1 + seat] == "laidout" ? rules::EvalMode::Arranged : rules::EvalMode::Grouped;
    }
  }

  // One card object per card string in a round, as the round model has it.
  Card* cardOf(const std::string& text) {
    if (!rules::isCardString(text)) return nullptr;
    std::unique_ptr<Card>& card = mCards[text];
    if (!card) card = mDeck.createCard(text);
    return card.get();
  }

  void record(RoundEventType type, int seat, Card* card) { mView.history.push_back({type, seat, card}); }

  // Resets the view but carries over the seat, the reading of melds and the totals, which were set
  // by earlier lines.
  void newRound(int roundNumber, const std::vector<std::string>& args) {
    const int seat = mView.seat;
    const auto evaluation = mView.evaluation;
    const auto totals = mView.totals;
    mView = {};
    // The view holds bare pointers into this map, so both are emptied together; clearing the cards
    // alone would leave the view pointing at freed ones.
    mCards.clear();
    mView.seat = seat;
    mView.evaluation = evaluation;
    mView.totals = totals;
    mView.round = roundNumber;
    mView.phase = rules::Phase::Playing;
    mView.firstPick = true;
    // What is left of the 52 after two hands and the upcard: 31 with hands of ten.
    mView.stockCount = 52 - 2 * rules::GameConsts::NUM_OF_CARDS - 1;
    mMayTake = {true, true};
    // For "round 7 first 0 scores 12 30" the word is found at index 3 and the totals become 12 and
    // 30. Without it the earlier totals stay.
    for (size_t i = 0; i + 1 < args.size(); ++i)
      if (args[i] == "scores" && i + 2 < args.size())
        mView.totals = {int(number(args[i + 1])), int(number(args[i + 2]))};
  }

  void deal(int seat, Card* card) {
    if (seat == mView.seat && card) mView.hand.push_back(card);
    if (seat != mView.seat) ++mView.opponentCardCount;
    record(RoundEventType::CardDealt, seat, card);
  }

  void took(int seat, Card* card) {
    if (!mView.discardPile.empty()) mView.discardPile.pop_back();
    mView.firstPick = false;
    mMayTake = {true, true};
    if (seat == mView.seat && card) {
      mView.hand.push_back(card);
      mView.hasDrawn = true;
      mView.justTaken = card;
      // The card just taken may not be thrown in the same turn; discarded lifts the ban again.
      card->mCanDiscard = false;
    } else if (seat != mView.seat) {
      ++mView.opponentCardCount;
    }
    record(RoundEventType::UpcardTaken, seat, card);
  }

  void passed(int seat) {
    if (seat == mView.seat) mView.firstPick = false;
    // A seat that passed may not take the upcard until someone takes or draws, which sets both
    // flags back to true.
    mMayTake[size_t(seat)] = false;
    record(RoundEventType::Passed, seat, nullptr);
  }

  void drew(int seat, Card* card) {
    --mView.stockCount;
    mMayTake = {true, true};
    if (seat == mView.seat) {
      if (card) mView.hand.push_back(card);
      mView.hasDrawn = true;
    } else {
      ++mView.opponentCardCount;
      // Even if the line named the other seat's card, it is dropped here, so the history holds
      // only what this seat may know.
      card = nullptr;
    }
    record(RoundEventType::CardDrawn, seat, card);
  }

  void discarded(int seat, Card* card) {
    if (!card) return;
    if (seat == mView.seat) {
      rules::removeCard(mView.hand, card);
      mView.hasDrawn = false;
      mView.knockPending = false;
      // The ban goes with the end of the turn; otherwise the card would stay locked in the hand
      // for the rest of the round.
      if (mView.justTaken) mView.justTaken->mCanDiscard = true;
      mView.justTaken = nullptr;
    } else {
      --mView.opponentCardCount;
    }
    card->mCanDiscard = true;
    mView.discardPile.push_back(card);
    record(RoundEventType::CardDiscarded, seat, card);
  }

  // The host sends "go" only on this seat's turn, so the turn is set here and not tracked. The
  // right to take the upcard must be worked out before readOpenMoves completes the view for the
  // chooser.
  std::string answer() {
    mView.turn = mView.seat;
    mView.mayTakeUpcard = !mView.hasDrawn && mMayTake[size_t(mView.seat)] && !mView.discardPile.empty();
    rules::readOpenMoves(mView);
    const rules::Move move = mLevel == rules::ComputerLevel::Expert
                                 ? rules::chooseExpertMove(mView, mSalt + uint64_t(mView.round))
                                 : rules::chooseMove(mView);
    switch (move.type) {
      case rules::MoveType::TakeUpcard: return "take";
      case rules::MoveType::Pass: return "pass";
      case rules::MoveType::Draw: return "stock";
      case rules::MoveType::Knock: return knockAnswer();
      case rules::MoveType::Discard: return move.card ? "discard " + move.card->mCardStr : "info no card to throw";
    }
    return "info no answer";
  }

  // A knock names its card at once: the player's choice once it has knocked,
  // none when the rules' reading melds all eleven cards.
  std::string knockAnswer() {
    // Groups a copy of the hand in a separate player, so the view's own hand list is left alone.
    rules::Player reader;
    reader.mCards = mView.hand;
    reader.groupCards();
    if (reader.mDeadWoodList.empty()) return "knock";
    // Set only while the chooser is asked for the card to throw, then taken back, since the knock
    // has not happened until the host sends "knocked".
    mView.knockPending = true;
    const rules::Move knockCard = mLevel == rules::ComputerLevel::Expert
                                      ? rules::chooseExpertMove(mView, mSalt + uint64_t(mView.round))
                                      : rules::chooseMove(mView);
    mView.knockPending = false;
    return knockCard.card ? "knock " + knockCard.card->mCardStr : "knock";
  }

  rules::ComputerLevel mLevel;
  rules::SeatObservation mView;
  std::array<bool, 2> mMayTake{true, true};
  uint64_t mSalt = 0;
  // Used just to create cards by name; nothing is shuffled or dealt from it, so its fixed seed has
  // no effect on play.
  rules::Deck mDeck{rules::Random(1)};
  std::map<std::string, std::unique_ptr<Card>> mCards;
};

}  // namespace

int runEngine(rules::ComputerLevel level, std::istream& in, std::ostream& out) {
  EngineTable table(level);
  std::string line;
  // Runs until the input ends or "quit" arrives; both count as a normal end and return 0.
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!table.handle(line, out)) break;
  }
  return 0;
}

}  // namespace tool
