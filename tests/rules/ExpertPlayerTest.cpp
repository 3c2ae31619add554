// The expert computer: it decides from what its seat sees only, takes a gin
// when it has one, and never knocks into an undercut it can be sure of.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "../match/DealOrder.h"
#include "CardsFixture.h"
#include "rules/ExpertPlayer.h"

using namespace rules;
using rulestest::words;

namespace {

std::vector<std::string> fullPack() {
  std::vector<std::string> pack;
  for (const char* suit : {"c", "s", "h", "d"})
    for (const char* face : {"a", "2", "3", "4", "5", "6", "7", "8", "9", "10", "j", "q", "k"})
      pack.push_back(std::string(face) + "," + suit + ",");
  return pack;
}

void startRound(Round& round, const std::vector<std::string>& order) {
  round.newRound();
  round.deck().setDeck(order);
  round.deck().mDeckTopPtr = 0;
  round.beginDeal(1);
  round.dealAll();
  round.startPlay(0);
}

// The other seat's script, the same whatever it holds: leave the upcard in
// the first pick, then draw from the stock and throw the card drawn.
MoveResult scriptedMove(Round& round, int seat) {
  Player& p = round.seat(seat);
  if (!p.mIsCardTaken) return p.mIsFirstPick ? round.pass(seat) : round.draw(seat);
  return round.discard(seat, p.mCards.back());
}

std::string describe(const Move& move) {
  static const char* const names[] = {"take", "pass", "draw", "discard", "knock"};
  return std::string(names[int(move.type)]) + (move.card ? " " + move.card->mCardStr : "");
}

// Plays the round with the expert on `expertSeat` and the script on the
// other; returns the expert's moves.
std::vector<std::string> playWithExpert(Round& round, int expertSeat, uint64_t salt) {
  std::vector<std::string> moves;
  while (!round.isOver()) {
    const int seat = round.turn();
    if (seat != expertSeat) {
      EXPECT_TRUE(scriptedMove(round, seat).ok());
      continue;
    }
    const Move move = chooseExpertMove(round, seat, salt);
    moves.push_back(describe(move));
    const MoveResult result = round.apply(move);
    EXPECT_TRUE(result.ok()) << refusalName(result.refusal) << " for " << moves.back();
    if (!result.ok()) break;
  }
  return moves;
}

}  // namespace

// Two deals that differ only in what the expert cannot see: the other hand,
// and the order of the stock below every card drawn in the round. The other
// seat's moves are the same in both, and so must the expert's be.
TEST(ExpertPlayer, DecidesTheSameWhateverItCannotSee) {
  int knocks = 0, takes = 0;
  for (uint64_t trial = 1; trial <= 16; ++trial) {
    std::mt19937_64 random(trial);
    std::vector<std::string> order = fullPack();
    std::shuffle(order.begin(), order.end(), random);
    const int expertSeat = int(trial % 2);

    Round first{Random(1)};
    startRound(first, order);
    const std::vector<std::string> seen = playWithExpert(first, expertSeat, trial);
    const size_t drawn = size_t(first.deck().mDeckTopPtr);

    // The other hand's cards (dealt every other card) and the stock below the
    // last card drawn trade places at random.
    std::vector<size_t> hidden;
    for (size_t i = 0; i < 20; ++i)
      if (int(i % 2) != expertSeat) hidden.push_back(i);
    for (size_t i = drawn; i < order.size(); ++i) hidden.push_back(i);
    std::vector<std::string> hiddenCards;
    for (size_t i : hidden) hiddenCards.push_back(order[i]);
    std::shuffle(hiddenCards.begin(), hiddenCards.end(), random);
    std::vector<std::string> other = order;
    for (size_t k = 0; k < hidden.size(); ++k) other[hidden[k]] = hiddenCards[k];
    ASSERT_NE(other, order);

    Round second{Random(2)};
    startRound(second, other);
    EXPECT_EQ(playWithExpert(second, expertSeat, trial), seen) << "deal " << trial;
    for (const std::string& move : seen) {
      knocks += move == "knock";
      takes += move == "take";
    }
  }
  // The deals made it knock and take from the pile, not only draw and throw.
  EXPECT_GT(knocks, 0);
  EXPECT_GT(takes, 0);
}

namespace {

const char* const kMelds = "4,c, 5,c, 6,c, 4,d, 5,d, 6,d, 9,s, 9,h, 9,c,";
const char* const kLowCards = "a,c, a,s, a,h, a,d, 2,c, 2,s, 2,h, 2,d, 3,c, 3,s, 3,h, 3,d,";
const char* const kHighCards = "k,c, k,d, q,h, q,s, j,c, j,h, 10,s, 10,d, 8,s, 8,h, 7,s, 2,h,";

// The expert's ten cards, its last draw `last`, and twelve cards it never
// sees: ten in the other hand and the two the stock keeps. Every other card
// is drawn and thrown by both seats before, in the open.
std::vector<std::string> stockEndDeal(const std::string& you, const std::string& last, const std::string& unseen) {
  std::vector<std::string> mine = words(you), hidden = words(unseen), filler;
  for (const std::string& card : fullPack()) {
    const bool used =
        std::count(mine.begin(), mine.end(), card) || std::count(hidden.begin(), hidden.end(), card) || card == last;
    if (!used) filler.push_back(card);
  }
  // The upcard, 28 cards drawn and thrown, the expert's last draw, the two kept.
  const std::string upcard = filler.back();
  filler.pop_back();
  std::vector<std::string> stock(filler.begin(), filler.end());
  stock.push_back(last);
  stock.push_back(hidden[10]);
  stock.push_back(hidden[11]);
  hidden.resize(10);
  return gametest::dealOrder(mine, hidden, upcard, stock);
}

}  // namespace

TEST(ExpertPlayer, TakesGinAndNeverKnocksIntoACertainUndercut) {
  struct Case {
    const char* name;
    std::vector<std::string> deal;
    // Before the expert plays: -1 nothing; else both pass, this many cards
    // are drawn and thrown, and with `drawForIt` the expert's draw is made.
    int scriptedDraws;
    bool drawForIt;
    RoundEnd end;  // how the round must end
    const char* firstMove;
  };
  const std::string ginHand = std::string(kMelds) + " k,s,";
  const char* junk = "2,h, 8,s, j,d, q,c, 3,s, 10,c, k,h, 7,h, a,d, 5,s,";
  const Case cases[] = {
      {"the card drawn makes gin", gametest::dealOrder(words(ginHand), words(junk), "2,d,", {"7,c,"}), 0, false,
       RoundEnd::Gin, "draw"},
      {"the card drawn makes big gin",
       gametest::dealOrder(words(std::string(kMelds) + " 7,c,"), words(junk), "2,d,", {"7,d,"}), 0, false,
       RoundEnd::BigGin, "draw"},
      {"the upcard makes gin", gametest::dealOrder(words(ginHand), words(junk), "7,c,"), -1, false, RoundEnd::Gin,
       "take"},
      // Ten deadwood against ten or less in any ten of the aces, twos and threes.
      {"a certain undercut at the stock's end", stockEndDeal(std::string(kMelds) + " 10,h,", "k,s,", kLowCards), 28,
       true, RoundEnd::Drawn, "discard"},
      {"the same knock against high cards", stockEndDeal(std::string(kMelds) + " 10,h,", "k,s,", kHighCards), 28, true,
       RoundEnd::Knock, "knock"},
  };
  for (const Case& c : cases) {
    Round round{Random(1)};
    startRound(round, c.deal);
    if (c.scriptedDraws >= 0) {
      ASSERT_TRUE(round.pass(0).ok());
      ASSERT_TRUE(round.pass(1).ok());
      for (int draw = 0; draw < c.scriptedDraws; ++draw) {
        const int seat = round.turn();
        ASSERT_TRUE(scriptedMove(round, seat).ok());
        ASSERT_TRUE(scriptedMove(round, seat).ok());
      }
      if (c.drawForIt) {
        ASSERT_TRUE(round.draw(0).ok());
      }
    }
    ASSERT_EQ(round.turn(), 0) << c.name;
    std::vector<std::string> moves;
    while (!round.isOver() && round.turn() == 0) {
      const Move move = chooseExpertMove(round, 0, 5);
      moves.push_back(describe(move));
      ASSERT_TRUE(round.apply(move).ok()) << c.name << ": " << moves.back();
    }
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.front().substr(0, std::string(c.firstMove).size()), c.firstMove) << c.name;
    ASSERT_TRUE(round.isOver()) << c.name;
    EXPECT_EQ(round.outcome().end, c.end) << c.name;
    if (c.end != RoundEnd::Drawn) {
      EXPECT_EQ(round.outcome().knockerSeat, 0) << c.name;
    }
  }
}
