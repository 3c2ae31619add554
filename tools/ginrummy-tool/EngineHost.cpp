/*
 * Turns the duel's calls into protocol lines for a child process, and its answers into moves. The
 * calls that only inform the player return nothing, so a failed write is kept in mFailure,
 * silences later sends and comes out at the next choose. The child is started by beginGame when
 * none is running and otherwise kept from game to game; when it has failed, abandonGame kills it
 * and the next beginGame starts another. A knock and its card come in one answer but are two
 * moves, so mKnockCard keeps the card for the second.
 */
#include "EngineHost.h"

#include <algorithm>
#include <sstream>

#include "ChildProcess.h"
#include "rules/CardString.h"

namespace tool {

using rules::Card;
using rules::Move;
using rules::MoveType;
using rules::Round;
using rules::RoundEvent;
using rules::RoundEventType;

namespace {

// Puts a space before each card, so the result can follow a keyword directly and an empty list
// adds nothing.
std::string cardsText(const rules::CardList& cards) {
  std::string out;
  for (const Card* card : cards) out += " " + card->mCardStr;
  return out;
}

// Ends each card with "*" and each meld with "|", the deadwood coming last: a meld of X, Y, Z with
// deadwood W gives "X*Y*Z*|W*".
std::string meldString(const rules::SeatHand& hand) {
  std::string text;
  for (const rules::Meld& meld : hand.melds) {
    for (const Card* card : meld.mCards) text += card->mCardStr + "*";
    text += "|";
  }
  for (const Card* card : hand.deadwood) text += card->mCardStr + "*";
  return text;
}

// A knock without a bonus falls out of the switch and is reported as a plain "knock".
const char* endKind(const rules::RoundOutcome& outcome) {
  if (outcome.drawn) return "drawn";
  switch (outcome.score.bonus) {
    case rules::RoundBonus::Gin: return "gin";
    case rules::RoundBonus::BigGin: return "biggin";
    case rules::RoundBonus::Undercut: return "undercut";
    case rules::RoundBonus::None: break;
  }
  return "knock";
}

std::vector<std::string> wordsOf(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

class EnginePlayer : public DuelPlayer {
 public:
  EnginePlayer(std::string command, int timeLimitMs)
      : mCommand(std::move(command)), mLimitMs(std::max(1, timeLimitMs)) {}
  // Asks the child to quit, waiting at most 100 ms for the write, before finish is called with 500
  // ms.
  ~EnginePlayer() override {
    if (!mChild.running()) return;
    std::string ignored;
    mChild.writeLine("quit", ChildProcess::Clock::now() + std::chrono::milliseconds(100), ignored);
    mChild.finish(std::chrono::milliseconds(500));
  }

  // The old failure has to be cleared before started and send are called, since send drops its
  // line while mFailure is set.
  void beginGame(int seat, uint64_t salt) override {
    mSeat = seat;
    mFailure.clear();
    mFailed = false;
    mKnockCard.reset();
    if (!started()) return;
    send("newgame " + std::to_string(seat) + " " + std::to_string(salt));
  }

  void beginRound(const Round& round) override {
    mKnockCard.reset();
    send("round " + std::to_string(round.number()) + " first " + std::to_string(round.turn()) + " scores " +
         std::to_string(round.seat(0).getTotalPoints()) + " " + std::to_string(round.seat(1).getTotalPoints()));
    send("hand" + cardsText(round.seat(mSeat).mCards));
    if (round.upcard()) send("upcard " + round.upcard()->mCardStr);
  }

  void seen(const Round& round, const std::vector<RoundEvent>& events) override {
    (void)round;
    for (const RoundEvent& event : events) {
      const std::string seat = std::to_string(event.seat);
      switch (event.type) {
        case RoundEventType::UpcardTaken: send("took " + seat + " " + event.card->mCardStr); break;
        case RoundEventType::Passed: send("passed " + seat); break;
        case RoundEventType::CardDrawn:
          // The drawn card is named only when this engine drew it; for the other seat the line
          // ends after the seat number.
          send("drew " + seat + (event.seat == mSeat ? " " + event.card->mCardStr : std::string()));
          break;
        case RoundEventType::CardDiscarded: send("discarded " + seat + " " + event.card->mCardStr); break;
        case RoundEventType::Knocked: send("knocked " + seat); break;
        default: break;
      }
    }
  }

  // The order is both hands, any laid-off cards, the result, then the new totals. A drawn round
  // shows no hands and is sent as "end drawn -1 0".
  void endRound(const Round& round) override {
    const rules::RoundOutcome& outcome = round.outcome();
    if (!outcome.drawn) {
      for (int seat = 0; seat < Round::kSeats; ++seat)
        send("shown " + std::to_string(seat) + " " + meldString(outcome.hands[size_t(seat)]));
      if (!outcome.layoffs.empty()) send("laidoff" + cardsText(outcome.layoffs));
    }
    send("end " + std::string(endKind(outcome)) + " " + std::to_string(outcome.drawn ? -1 : outcome.winnerSeat) + " " +
         std::to_string(outcome.drawn ? 0 : outcome.score.points));
    send("scores " + std::to_string(round.seat(0).getTotalPoints()) + " " +
         std::to_string(round.seat(1).getTotalPoints()));
  }

  void endGame(const Round& round, int winnerSeat) override {
    (void)round;
    send("gameover " + std::to_string(winnerSeat));
  }

  void abandonGame(int winnerSeat) override {
    // A failed send sets mFailed too, so the child may be killed even when the other side
    // forfeited. An illegal move is refused by the round and leaves mFailed unset, so that engine
    // keeps running and is told of the forfeit.
    if (mFailed) {
      mChild.kill();  // a fresh copy starts the next game
      return;
    }
    send("gameover " + std::to_string(winnerSeat) + " forfeit");
  }

  std::optional<Move> choose(Round& round, std::string& error) override {
    std::optional<Move> move = ask(round);
    if (!move) {
      mFailed = true;
      error = mFailure;
    }
    return move;
  }

 private:
  std::chrono::milliseconds limit() const { return std::chrono::milliseconds(mLimitMs); }

  bool started() {
    if (mChild.running()) return true;
    std::string error;
    if (!mChild.start(mCommand, error)) return fail(error);
    // Starting up gets at least five seconds, however short the limit per answer: 200 ms becomes
    // 5000, while 8000 stays. The one deadline covers the whole greeting, so "info" and "id" lines
    // do not extend it.
    const auto deadline = ChildProcess::Clock::now() + std::max(limit(), std::chrono::milliseconds(5000));
    if (!mChild.writeLine("ginrummy 1", deadline, error)) return fail(error);
    for (;;) {
      std::string line;
      if (!mChild.readLine(line, deadline, kEngineLineLimit, error))
        return fail(error == "timeout" ? "no answer to \"ginrummy 1\" in time" : error);
      if (line == "ginrummy ok") break;
      const std::vector<std::string> words = wordsOf(line);
      if (!words.empty() && (words[0] == "info" || words[0] == "id")) continue;
      return fail("a malformed answer to \"ginrummy 1\": \"" + line + "\"");
    }
    // Sent once per process, right after the greeting, and not again for later games.
    send("rules knock 10 gin 25 biggin 31 undercut 25 game 100 stockend 2 reading grouped grouped");
    // send returns nothing, so mFailure is what tells whether the rules line went out.
    return mFailure.empty();
  }

  bool fail(const std::string& reason) {
    // The first reason is kept, because later errors are often mere results of it. Returning false
    // lets started pass the failure straight on.
    if (mFailure.empty()) mFailure = reason;
    mFailed = true;
    return false;
  }

  void send(const std::string& line) {
    if (!mFailure.empty()) return;
    std::string error;
    if (!mChild.writeLine(line, ChildProcess::Clock::now() + limit(), error)) fail(error);
  }

  // Gets one move from the engine, or nothing with the reason in mFailure. A failure recorded
  // since the last move ends it before anything is sent.
  std::optional<Move> ask(Round& round) {
    if (!mFailure.empty()) return std::nullopt;
    const rules::Player& p = round.seat(mSeat);
    // The second half of a knock: the card was named along with it, so the engine is not asked
    // again. A bare "knock" is enough only when the round needs no discard after it.
    if (round.knockPending()) {
      if (!mKnockCard) {
        fail("knocked without naming its knock card");
        return std::nullopt;
      }
      return Move{MoveType::Discard, mSeat, p.getCard(*mKnockCard)};
    }
    std::string kind = "discard";
    // Before a card is taken, the first pick allows take or pass, an upcard that may be taken
    // allows take or stock, and otherwise only the stock is left.
    if (!p.mIsCardTaken) kind = p.mIsFirstPick ? "pick" : p.mCanTakeDiscard && round.upcard() ? "draw" : "stock";
    const std::string request = "go " + kind;
    send(request + " " + std::to_string(mLimitMs));
    // Set once before the loop, so an engine cannot gain time by sending "info" lines.
    const auto deadline = ChildProcess::Clock::now() + limit();
    std::string line;
    for (;;) {
      std::string error;
      if (!mChild.readLine(line, deadline, kEngineLineLimit, error)) {
        fail(error == "timeout" ? "no answer to \"" + request + "\" within " + std::to_string(mLimitMs) + " ms"
                                : error);
        return std::nullopt;
      }
      const std::vector<std::string> words = wordsOf(line);
      if (!words.empty() && words[0] == "info") continue;
      if (std::optional<Move> move = readAnswer(kind, words, p)) return move;
      fail("a malformed answer to \"" + request + "\": \"" + line + "\"");
      return std::nullopt;
    }
  }

  // Accepts only the words that fit the kind of request, so "pass" to "go draw" is malformed and
  // yields nothing. Whether the move is legal is left to the round when the duel applies it.
  std::optional<Move> readAnswer(const std::string& kind, const std::vector<std::string>& words,
                                 const rules::Player& p) {
    if (words.size() == 1 && words[0] == "take" && (kind == "pick" || kind == "draw"))
      return Move{MoveType::TakeUpcard, mSeat, nullptr};
    if (words.size() == 1 && words[0] == "pass" && kind == "pick") return Move{MoveType::Pass, mSeat, nullptr};
    if (words.size() == 1 && words[0] == "stock" && (kind == "draw" || kind == "stock"))
      return Move{MoveType::Draw, mSeat, nullptr};
    if (kind != "discard") return std::nullopt;
    if (words.size() == 1 && words[0] == "knock") return Move{MoveType::Knock, mSeat, nullptr};
    if (words.size() != 2 || !rules::isCardString(words[1])) return std::nullopt;
    if (words[0] == "discard") return Move{MoveType::Discard, mSeat, p.getCard(words[1])};
    if (words[0] != "knock") return std::nullopt;
    // Kept until the round reports the knock as pending; beginRound clears it so that no card
    // carries over into another round.
    mKnockCard = words[1];
    return Move{MoveType::Knock, mSeat, nullptr};
  }

  std::string mCommand;
  int mLimitMs;
  ChildProcess mChild;
  int mSeat = 0;
  std::string mFailure;
  bool mFailed = false;
  std::optional<std::string> mKnockCard;
};

}  // namespace

std::unique_ptr<DuelPlayer> makeEnginePlayer(const std::string& command, int timeLimitMs) {
  return std::make_unique<EnginePlayer>(command, timeLimitMs);
}

}  // namespace tool
