// The round model on its own: every move checked in every state, a refused
// move leaving the state as it was, the events of whole scripted rounds, and
// the scoring of a round's end.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../match/DealOrder.h"
#include "CardsFixture.h"
#include "rules/ComputerPlayer.h"
#include "rules/Round.h"

using namespace rules;
using rulestest::str;
using rulestest::words;

namespace {

// A round dealt from a scripted deck: seat 0 gets `you`, seat 1 `other`,
// then the upcard and the given top of the stock.
struct ScriptedRound {
  Round round{Random(3)};
  // Each test starts from a known deal: the scripted order must be in the deck before dealAll()
  // hands it out. With `play` false the round stays in the dealing phase, where moves are refused.
  ScriptedRound(const std::string& you, const std::string& other, const std::string& upcard,
                const std::string& stock = "", bool play = true) {
    round.newRound();
    round.deck().setDeck(gametest::dealOrder(words(you), words(other), upcard, words(stock)));
    // The argument is the round number, which comes back in the outcome.
    round.beginDeal(1);
    round.dealAll();
    // Seat 0 has the first turn, so the scripts begin with its answer to the upcard.
    if (play) round.startPlay(0);
  }
  Card* held(int seat, const std::string& card) { return round.seat(seat).getCard(card); }
  // Relies on a drawn card being added at the end of the hand, so ask before anything reorders
  // mCards.
  Card* newCardOf(int seat) { return round.seat(seat).mCards.back(); }
};

// Everything a move could change, as one comparable text.
std::string snapshot(const Round& r) {
  std::string out = "turn " + std::to_string(r.turn()) + " phase " + std::to_string(int(r.phase())) + " stock " +
                    std::to_string(r.deck().mDeckTopPtr) + " pile " + str(r.discardPile());
  for (const Player& p : r.seats()) {
    // Four flags follow the f, then the points, then one digit per card for whether it may be
    // thrown. The digits catch a refused move that locks or frees a card without moving it.
    out += " | " + str(p.mCards) + " f" + std::to_string(p.mIsFirstPick) + std::to_string(p.mCanTakeDiscard) +
           std::to_string(p.mIsCardTaken) + std::to_string(p.mIsKnocked) + " " + std::to_string(p.getTotalPoints());
    for (const Card* c : p.mCards) out += std::to_string(c->mCanDiscard);
  }
  return out;
}

// Reduces a result to its event types, so that one comparison checks both which events were raised
// and their order.
std::vector<RoundEventType> types(const MoveResult& result) {
  std::vector<RoundEventType> out;
  for (const RoundEvent& e : result.events) out.push_back(e.type);
  return out;
}

// None of these three hands contains a meld, in whatever order the cards are looked at, so all
// their cards count as deadwood.
const char* kLoose = "5,h, 2,c, k,h, 7,s, a,c, 9,d, 3,h, j,s, 4,c, 10,d,";
const char* kLooseOther = "2,d, 6,c, 8,h, q,s, 4,d, 9,c, j,h, 3,s, 7,d, k,c,";
const char* kNoMelds = "8,h, 10,s, 3,d, a,s, 2,d, j,h, j,d, q,s, 5,c, 8,d,";

}  // namespace

TEST(RoundMoves, EachIllegalMoveIsRefusedWithItsReasonAndChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(ScriptedRound&)> before;  // brings the round to the state
    // The move is built by a function because its card pointer exists only once the round has been
    // dealt.
    std::function<Move(ScriptedRound&)> move;
    Refusal expected;
  };
  auto nothing = [](ScriptedRound&) {};
  // ASSERT_TRUE can be used here because the lambda returns void. Taking the upcard counts as the
  // turn's draw, which is why a later draw or pass is answered with AlreadyDrew.
  auto youTakeUpcard = [](ScriptedRound& s) { ASSERT_TRUE(s.round.takeUpcard(0).ok()); };
  // Two passes end the first pick and bring the turn back to seat 0, with the stock as its only
  // source of a card.
  auto bothPass = [](ScriptedRound& s) {
    ASSERT_TRUE(s.round.pass(0).ok());
    ASSERT_TRUE(s.round.pass(1).ok());
  };
  const std::vector<Case> cases = {
      {"out of turn", nothing,
       [](ScriptedRound&) {
         // Passing would be legal for seat 0 at this point, so the seat alone causes the refusal.
         return Move{MoveType::Pass, 1};
       },
       Refusal::NotYourTurn},
      {"the stock in the first pick", nothing,
       [](ScriptedRound&) {
         return Move{MoveType::Draw, 0};
       },
       Refusal::FirstPickOnly},
      {"a discard before drawing", nothing,
       [](ScriptedRound& s) {
         return Move{MoveType::Discard, 0, s.held(0, "5,h,")};
       },
       Refusal::MustDrawFirst},
      {"a knock before drawing", nothing,
       [](ScriptedRound&) {
         // This hand also has far too much deadwood, so the case shows that the missing draw is
         // reported first.
         return Move{MoveType::Knock, 0};
       },
       Refusal::MustDrawFirst},
      {"a second draw", youTakeUpcard,
       [](ScriptedRound&) {
         return Move{MoveType::Draw, 0};
       },
       Refusal::AlreadyDrew},
      {"a pass after the take", youTakeUpcard,
       [](ScriptedRound&) {
         return Move{MoveType::Pass, 0};
       },
       Refusal::AlreadyDrew},
      {"the card just taken", youTakeUpcard,
       [](ScriptedRound& s) {
         return Move{MoveType::Discard, 0, s.held(0, "6,s,")};
       },
       Refusal::JustTaken},
      {"a card not held", youTakeUpcard,
       [](ScriptedRound& s) {
         // The card is real but sits in the other seat's hand; a null card gets the same refusal.
         return Move{MoveType::Discard, 0, s.held(1, "2,d,")};
       },
       Refusal::CardNotHeld},
      {"no card at all", youTakeUpcard,
       [](ScriptedRound&) {
         return Move{MoveType::Discard, 0, nullptr};
       },
       Refusal::CardNotHeld},
      {"a knock above 10 deadwood", youTakeUpcard,
       [](ScriptedRound&) {
         // The eleven cards add up to 67 points. Setting a ten-point card aside leaves 57, well
         // over the limit of 10.
         return Move{MoveType::Knock, 0};
       },
       Refusal::TooMuchDeadwood},
      {"a pass after both passed", bothPass,
       [](ScriptedRound&) {
         return Move{MoveType::Pass, 0};
       },
       Refusal::NotFirstPick},
      {"the upcard both gave up", bothPass,
       [](ScriptedRound&) {
         return Move{MoveType::TakeUpcard, 0};
       },
       Refusal::UpcardNotOffered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRound s(kLoose, kLooseOther, "6,s,");
    c.before(s);
    // Taken after the preparation and before the move, so the later comparison covers the refused
    // move alone.
    const std::string was = snapshot(s.round);
    const Move move = c.move(s);
    // check() only asks and apply() acts, and both must give the same reason. A caller can
    // therefore test a move beforehand without being surprised by the result.
    EXPECT_EQ(s.round.check(move), c.expected) << refusalName(s.round.check(move));
    MoveResult result = s.round.apply(move);
    EXPECT_EQ(result.refusal, c.expected);
    EXPECT_TRUE(result.events.empty());
    EXPECT_EQ(snapshot(s.round), was);
  }
}

TEST(RoundMoves, NothingMovesWhileDealingOrAfterTheEnd) {
  // The hands are dealt but startPlay() has not run, so even a pass by the seat due to begin is
  // refused.
  ScriptedRound dealing(kLoose, kLooseOther, "6,s,", "", /*play=*/false);
  EXPECT_EQ(dealing.round.pass(0).refusal, Refusal::StillDealing);

  // Gin with the upcard: the knock card goes and the round is over.
  ScriptedRound s("4,h, 5,h, 6,h, 9,c, 9,d, 9,s, j,c, q,c, k,c, 2,s,", kNoMelds, "7,h,");
  ASSERT_TRUE(s.round.takeUpcard(0).ok());
  ASSERT_TRUE(s.round.knock(0).ok());
  const std::string pending = snapshot(s.round);
  // Between the knock and the knock card the round is neither in normal play nor over, and a draw
  // gets its own refusal.
  EXPECT_EQ(s.round.draw(0).refusal, Refusal::KnockCardPending);
  EXPECT_EQ(snapshot(s.round), pending);
  ASSERT_TRUE(s.round.discard(0, s.held(0, "2,s,")).ended());
  const std::string over = snapshot(s.round);
  // The moves come from both seats and include a held card, yet all get RoundOver: the end of the
  // round is checked before the turn or the cards.
  for (const Move& move : {Move{MoveType::Draw, 1}, Move{MoveType::Pass, 1}, Move{MoveType::Knock, 0},
                           Move{MoveType::Discard, 0, s.held(0, "4,h,")}})
    EXPECT_EQ(s.round.apply(move).refusal, Refusal::RoundOver);
  EXPECT_EQ(snapshot(s.round), over);
}

TEST(RoundMoves, AScriptedRoundRaisesItsEventsInOrder) {
  // Both pass the upcard; seat 0 draws and throws, seat 1 draws and throws,
  // then seat 0 draws the 3 of hearts and knocks with 5 left.
  ScriptedRound s("4,h, 5,h, 6,h, 9,c, 9,d, 9,s, k,c, k,d, k,s, 2,s,",
                  "2,d, 6,c, 8,h, q,s, 4,d, 10,h, j,h, 3,s, 7,d, a,h,", "q,h,", "a,d, 10,c, 3,h,");
  using E = RoundEventType;
  // A pass ends the turn and so raises TurnChanged; a draw does not, because the same seat still
  // has to throw a card or knock.
  EXPECT_EQ(types(s.round.pass(0)), (std::vector<E>{E::Passed, E::TurnChanged}));
  EXPECT_EQ(types(s.round.pass(1)), (std::vector<E>{E::Passed, E::TurnChanged}));
  MoveResult drew = s.round.draw(0);
  ASSERT_EQ(types(drew), std::vector<E>{E::CardDrawn});
  EXPECT_EQ(drew.events[0].card->mCardStr, "a,d,");
  MoveResult threw = s.round.discard(0, s.held(0, "a,d,"));
  EXPECT_EQ(types(threw), (std::vector<E>{E::CardDiscarded, E::TurnChanged}));
  // The event names the seat that is now to move, not the one that has just finished.
  EXPECT_EQ(threw.events[1].seat, 1);
  EXPECT_EQ(s.round.upcard()->mCardStr, "a,d,");

  // The drawn card of the other seat may go back at once: only a taken upcard stays.
  ASSERT_TRUE(s.round.draw(1).ok());
  ASSERT_TRUE(s.round.discard(1, s.newCardOf(1)).ok());
  ASSERT_TRUE(s.round.draw(0).ok());
  // The deal took 21 cards and three have been drawn since, so 28 remain.
  EXPECT_EQ(s.round.stockExhausted(), false);
  // The deadwood is 2 and 3; with the 3 thrown, 2 points remain. The knock alone raises one event
  // and leaves the turn where it is, since its card is still to come.
  MoveResult knocked = s.round.knock(0);
  EXPECT_EQ(types(knocked), std::vector<E>{E::Knocked});
  MoveResult ended = s.round.discard(0, s.held(0, "3,h,"));
  // The knock card raises RoundEnded where an ordinary discard raises TurnChanged.
  EXPECT_EQ(types(ended), (std::vector<E>{E::CardDiscarded, E::RoundEnded}));
  const RoundOutcome& o = s.round.outcome();
  EXPECT_EQ(o.end, RoundEnd::Knock);
  EXPECT_EQ(o.knockerSeat, 0);
  EXPECT_EQ(o.round, 1);
  EXPECT_EQ(str(o.hands[0].deadwood), "2,s,");
  EXPECT_FALSE(o.gameOver);
}

TEST(RoundScoring, TheModelScoresTheWorkedExamples) {
  struct Case {
    const char* name;
    const char* knocker;
    const char* defender;
    const char* upcard;  // taken by seat 0, then seat 0 knocks
    const char* thrown;  // the knock card
    RoundEnd end;
    RoundBonus bonus;
    int winnerSeat, points;
    const char* layoffs;
  };
  // In the first case the defender melds three deuces and 6 to 10 of spades, leaving 7 + 3 = 10
  // against 5. Once the 7,h, joins the knocker's 4-5-6 only 3 remain, fewer than the knocker's 5,
  // so the defender scores 2 + 25 = 27. The gin case gives 67 + 25 = 92 and the big gin case 61 +
  // 31 = 92.
  const Case cases[] = {
      // Deadwood 5 against 10, 3 after the 7 of hearts is laid off: an undercut.
      {"layoffs turn a win into an undercut", "4,h, 5,h, 6,h, k,c, k,s, k,h, 10,d, j,d, q,d, 5,s,",
       "7,h, 3,d, 2,d, 2,h, 2,c, 6,s, 7,s, 8,s, 9,s, 10,s,", "q,h,", "q,h,", RoundEnd::Knock, RoundBonus::Undercut, 1,
       5 - 3 + 25, "7,h,"},
      // Gin: the defender's 8 of hearts would fit the run, but gin takes no layoffs.
      {"gin is scored without layoffs", "4,h, 5,h, 6,h, 9,c, 9,d, 9,s, j,c, q,c, k,c, 2,s,",
       "8,h, 10,s, 3,d, a,s, 2,d, j,h, j,d, q,s, 5,c, 8,d,", "7,h,", "2,s,", RoundEnd::Gin, RoundBonus::Gin, 0,
       8 + 10 + 3 + 1 + 2 + 10 + 10 + 10 + 5 + 8 + 25, ""},
      // Eleven cards melded: nothing is thrown and the bonus is 31.
      {"big gin ends the round at the knock", "4,h, 5,h, 6,h, 9,c, 9,d, 9,s, j,c, q,c, k,c, 8,h,",
       "2,h, 10,s, 3,d, a,s, 2,d, j,h, j,d, q,s, 5,c, 8,d,", "7,h,", nullptr, RoundEnd::BigGin, RoundBonus::BigGin, 0,
       2 + 10 + 3 + 1 + 2 + 10 + 10 + 10 + 5 + 8 + 31, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRound s(c.knocker, c.defender, c.upcard);
    ASSERT_TRUE(s.round.takeUpcard(0).ok());
    MoveResult knocked = s.round.knock(0);
    ASSERT_TRUE(knocked.ok()) << refusalName(knocked.refusal);
    // A null knock card marks big gin: with all eleven cards melded there is none to throw, so the
    // knock itself must end the round.
    if (c.thrown) {
      EXPECT_FALSE(knocked.ended());
      // An ordinary discard of the card just taken is refused as JustTaken; after a knock that
      // lock does not apply, as the q,h, case shows.
      ASSERT_TRUE(s.round.discard(0, s.held(0, c.thrown)).ended()) << "even the taken card may be the knock card";
    } else {
      EXPECT_TRUE(knocked.ended());
    }
    const RoundOutcome& o = s.round.outcome();
    EXPECT_EQ(o.end, c.end);
    EXPECT_EQ(o.score.bonus, c.bonus);
    EXPECT_EQ(o.winnerSeat, c.winnerSeat);
    EXPECT_EQ(o.score.points, c.points);
    EXPECT_EQ(str(o.layoffs), c.layoffs);
    // The points are also added to the winner's running total, which equals them here because this
    // is the first round.
    EXPECT_EQ(s.round.seat(c.winnerSeat).getTotalPoints(), c.points);
    // What the panel shows first is the hand before the layoffs.
    EXPECT_EQ(o.hands[1].deadwood.size() - o.layoffs.size(), s.round.seat(1).mDeadWoodList.size());
  }
}

TEST(RoundScoring, TwoStockCardsLeftEndTheRoundDrawn) {
  ScriptedRound s(kLoose, kLooseOther, "6,s,");
  // The pointer is the index of the next stock card, so 49 of 52 leaves three. Seat 0's draw
  // brings that down to two.
  s.round.deck().mDeckTopPtr = 49;  // three cards left
  ASSERT_TRUE(s.round.pass(0).ok());
  ASSERT_TRUE(s.round.pass(1).ok());
  ASSERT_TRUE(s.round.draw(0).ok());
  // Reaching two cards does not end the round at once: seat 0 still has the turn and must throw a
  // card first.
  EXPECT_EQ(s.round.check({MoveType::Draw, 1}), Refusal::NotYourTurn);
  MoveResult last = s.round.discard(0, s.newCardOf(0));
  ASSERT_TRUE(last.ended());
  const RoundOutcome& o = s.round.outcome();
  EXPECT_TRUE(o.drawn);
  EXPECT_EQ(o.end, RoundEnd::Drawn);
  EXPECT_EQ(o.knockerSeat, -1);
  for (const Player& p : s.round.seats()) {
    EXPECT_TRUE(p.mMelds.empty());
    // A drawn round shows no melds; the whole hand is listed as deadwood, and neither seat scores.
    EXPECT_EQ(p.mDeadWoodList, p.mCards);
    EXPECT_EQ(p.getTotalPoints(), 0);
  }
}

TEST(RoundScoring, TheComputerPlaysWholeGamesWithOnlyLegalMoves) {
  Round round{Random(11)};
  // Both seats use the grouping that finds melds anywhere, since the computer does not lay its
  // cards side by side.
  for (int seat : {0, 1}) round.setEvaluation(seat, EvalMode::Grouped);
  // newGame() runs once, outside the loop, so that the totals build up from round to round;
  // newRound() runs for each deal.
  round.newGame();
  int number = 0;
  do {
    round.newRound();
    round.shuffle();
    round.beginDeal(++number);
    round.dealAll();
    // Odd rounds are started by seat 0 and even rounds by seat 1.
    round.startPlay(number % 2 == 1 ? 0 : 1);
    for (int moves = 0; !round.isOver(); ++moves) {
      // Taking upcards does not use up the stock, so the stock alone does not bound a round; this
      // limit turns endless play into a failure.
      ASSERT_LT(moves, 200);
      MoveResult result = round.apply(chooseMove(round, round.turn()));
      // A refused move changes nothing, so carrying on would leave the computer facing the same
      // state again.
      ASSERT_TRUE(result.ok()) << refusalName(result.refusal) << " in round " << number;
    }
  } while (!round.outcome().gameOver);
  const int winner = round.outcome().gameWinnerSeat;
  EXPECT_GE(round.seat(winner).getTotalPoints(), GameConsts::MATCH_POINT);
  // The comparison is strict: a game that ended with equal totals would fail here.
  EXPECT_LT(round.seat(1 - winner).getTotalPoints(), round.seat(winner).getTotalPoints());
}
