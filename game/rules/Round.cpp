/*
 * Runs a two-seat round from the deal to the score. A round is set up with newRound, beginDeal,
 * dealAll and startPlay, in that order; after that, moves go through apply, which asks check first
 * and changes nothing if the move is refused. mPhase, mTurn and mKnockPending decide which moves
 * are open. Accepted moves produce events that go both to the caller and into mHistory, from which
 * observe later builds one seat's limited view.
 */
#include "Round.h"

#include <algorithm>

namespace rules {

const char* refusalName(Refusal refusal) {
  switch (refusal) {
    case Refusal::None: return "none";
    case Refusal::RoundOver: return "round over";
    case Refusal::StillDealing: return "still dealing";
    case Refusal::NotYourTurn: return "not your turn";
    case Refusal::NotFirstPick: return "a pass outside the first pick";
    case Refusal::AlreadyDrew: return "already drew this turn";
    case Refusal::MustDrawFirst: return "draw first";
    case Refusal::FirstPickOnly: return "the upcard or a pass first";
    case Refusal::UpcardNotOffered: return "the upcard is not offered";
    case Refusal::StockExhausted: return "the stock is exhausted";
    case Refusal::CardNotHeld: return "card not held";
    case Refusal::JustTaken: return "the card just taken stays";
    case Refusal::TooMuchDeadwood: return "too much deadwood to knock";
    case Refusal::AlreadyKnocked: return "already knocked";
    case Refusal::KnockCardPending: return "the knock card must go";
  }
  return "unknown";
}

// A discard or a knock can end the round, so the caller looks for the event instead of judging by
// the move type.
bool MoveResult::ended() const {
  for (const RoundEvent& event : events)
    if (event.type == RoundEventType::RoundEnded) return true;
  return false;
}

Round::Round(Random random) : mDeck(std::move(random)), mSeats(kSeats) {
  for (int i = 0; i < kSeats; ++i) mSeats[size_t(i)].mID = mSeats[size_t(i)].mSeatID = i;
}

// Refreshes the seat's mMelds and mDeadWoodList, which the knock and gin tests read. An arranged
// seat gets credit only for melds lying side by side; the other mode finds them wherever they lie.
int Round::evaluate(int seatIndex) {
  Player& p = seat(seatIndex);
  return evaluation(seatIndex) == EvalMode::Arranged ? p.updateMelds() : p.groupCards();
}

// --- the round's life --------------------------------------------------------

void Round::newGame() {
  for (Player& p : mSeats) p.setDefaults(true);
}

// newRound does not touch the deck, so a fresh stock needs this call as well.
void Round::shuffle() {
  mDeck.destroyDeck();
  mDeck.createDeck();
}

// The seats' lists and the pile point at cards owned by mCards, so they are emptied before mCards
// destroys those cards. A turn of -1 matches no seat.
void Round::newRound() {
  for (Player& p : mSeats) {
    p.setDefaults(false);
    p.mMelds.clear();
    p.mSelectedCards.clear();
  }
  mDiscardPile.clear();
  mCards.clear();
  mHistory.clear();
  mPhase = Phase::Dealing;
  mTurn = -1;
  mKnockPending = false;
}

// Resets flags and the outcome but not the hands, pile or history; newRound must have cleared
// those.
void Round::beginDeal(int roundNumber) {
  for (Player& p : mSeats) {
    p.mIsKnocked = false;
    p.mIsFirstPick = true;
    p.mCanTakeDiscard = true;
  }
  mPhase = Phase::Dealing;
  mNumber = roundNumber;
  mKnockPending = false;
  mOutcome = {};
}

// Ownership passes from the deck to mCards, which keeps the card alive while hands, pile and
// history hold plain pointers to it. An empty deck gives null.
Card* Round::takeFromStock() {
  std::unique_ptr<Card> card = mDeck.getCard();
  if (!card) return nullptr;
  mCards.push_back(std::move(card));
  return mCards.back().get();
}

// The card is dereferenced at once, so callers must not pass null.
void Round::giveCard(int seatIndex, Card* card) {
  card->mPlayerID = seatIndex;
  card->mIsDeckCard = false;
  seat(seatIndex).addCard(card, seatIndex);
}

// A seat out of range or an empty stock gives null and records nothing.
Card* Round::dealTo(int seatIndex) {
  if (seatIndex < 0 || seatIndex >= kSeats) return nullptr;
  Card* card = takeFromStock();
  if (card) giveCard(seatIndex, card);
  if (card) mHistory.push_back({RoundEventType::CardDealt, seatIndex, card});
  return card;
}

void Round::dealAll() {
  // Cards go out one at a time in turn, to seats 0, 1, 0, 1 and so on, rather than a whole hand at
  // once.
  for (int i = 0; i < kSeats * GameConsts::NUM_OF_CARDS; ++i) dealTo(i % kSeats);
  turnUpcard();
}

Card* Round::turnUpcard() {
  Card* card = takeFromStock();
  if (!card) return nullptr;
  // Seat -1 marks a card that belongs to neither player.
  card->mPlayerID = -1;
  card->mIsDeckCard = true;
  mDiscardPile.push_back(card);
  mHistory.push_back({RoundEventType::UpcardTurned, -1, card});
  return card;
}

void Round::startPlay(int firstSeat) {
  // Until this call check refuses every move as still dealing.
  mPhase = Phase::Playing;
  mTurn = firstSeat;
}

// The order matters for scoring: an arranged seat's melds count only when their cards are
// neighbours. The hand stays unchanged when the sizes differ or a card is not held.
bool Round::arrangeHand(int seatIndex, const CardList& order) {
  CardList& hand = seat(seatIndex).mCards;
  if (order.size() != hand.size()) return false;
  for (Card* card : order)
    if (!containsCard(hand, card)) return false;
  hand = order;
  return true;
}

// --- moves -------------------------------------------------------------------

Refusal Round::check(const Move& move) const {
  // Phase and turn are tested first, so seat() below is asked only for the seat whose turn it is.
  if (mPhase == Phase::Over) return Refusal::RoundOver;
  if (mPhase == Phase::Dealing) return Refusal::StillDealing;
  if (move.seat != mTurn) return Refusal::NotYourTurn;
  const Player& p = seat(move.seat);
  if (mKnockPending && move.type != MoveType::Discard) return Refusal::KnockCardPending;
  switch (move.type) {
    case MoveType::TakeUpcard:
      if (p.mIsCardTaken) return Refusal::AlreadyDrew;
      if (!upcard() || !p.mCanTakeDiscard) return Refusal::UpcardNotOffered;
      return Refusal::None;
    case MoveType::Pass:
      if (p.mIsCardTaken) return Refusal::AlreadyDrew;
      // Passing clears this flag for the passing seat alone, so each seat can pass once at most.
      // If both pass, the first seat can neither pass again nor take the upcard, and has to draw.
      if (!p.mIsFirstPick) return Refusal::NotFirstPick;
      return Refusal::None;
    case MoveType::Draw:
      if (p.mIsCardTaken) return Refusal::AlreadyDrew;
      if (p.mIsFirstPick) return Refusal::FirstPickOnly;
      if (stockExhausted()) return Refusal::StockExhausted;
      return Refusal::None;
    case MoveType::Discard:
      if (!p.mIsCardTaken) return Refusal::MustDrawFirst;
      if (!move.card || !containsCard(p.mCards, move.card)) return Refusal::CardNotHeld;
      // A card taken from the pile cannot go straight back, except as the card that completes a
      // knock.
      if (!move.card->mCanDiscard && !mKnockPending) return Refusal::JustTaken;
      return Refusal::None;
    case MoveType::Knock: {
      if (!p.mIsCardTaken) return Refusal::MustDrawFirst;
      if (p.mIsKnocked) return Refusal::AlreadyKnocked;
      // Evaluation overwrites melds and deadwood, so it runs on a copy of the seat and a check
      // leaves the real one untouched. canKnock leaves out the highest-ranked deadwood card, as
      // that is the one the knocker can throw.
      Player trial = p;
      if (evaluation(move.seat) == EvalMode::Arranged)
        trial.updateMelds();
      else
        trial.groupCards();
      return trial.canKnock() ? Refusal::None : Refusal::TooMuchDeadwood;
    }
  }
  return Refusal::None;
}

MoveResult Round::apply(const Move& move) {
  MoveResult result;
  result.refusal = check(move);
  if (!result.ok()) return result;
  Player& p = seat(move.seat);
  switch (move.type) {
    case MoveType::TakeUpcard: {
      Card* card = mDiscardPile.back();
      mDiscardPile.pop_back();
      card->mCanDiscard = false;  // not thrown back in the same turn
      // Taking the upcard ends the first pick for both seats, so the other seat may draw on its
      // next turn without passing.
      for (Player& each : mSeats) {
        each.mIsFirstPick = false;
        each.mCanTakeDiscard = true;
      }
      p.mIsCardTaken = true;
      giveCard(move.seat, card);
      result.events.push_back({RoundEventType::UpcardTaken, move.seat, card});
      break;
    }
    case MoveType::Pass:
      p.mIsFirstPick = false;
      p.mCanTakeDiscard = false;
      result.events.push_back({RoundEventType::Passed, move.seat, nullptr});
      nextTurn(result);
      break;
    case MoveType::Draw: {
      Card* card = takeFromStock();
      // The drawing seat will cover the refused upcard with its own discard, so a seat that passed
      // may take from the pile again.
      for (Player& each : mSeats) each.mCanTakeDiscard = true;
      p.mIsCardTaken = true;
      giveCard(move.seat, card);
      result.events.push_back({RoundEventType::CardDrawn, move.seat, card});
      break;
    }
    case MoveType::Discard: {
      Card* card = move.card;
      p.removeCard(card, move.seat);
      card->mPlayerID = -1;
      card->mIsDeckCard = true;
      card->mCanDiscard = true;
      // Once another card has been thrown, the one taken from the pile becomes free for later
      // turns. At most one upcard is taken per turn, so the search stops at the first match.
      for (Card* held : p.mCards)
        if (!held->mCanDiscard) {
          held->mCanDiscard = true;
          break;
        }
      p.mIsCardTaken = false;
      mDiscardPile.push_back(card);
      result.events.push_back({RoundEventType::CardDiscarded, move.seat, card});
      // A discard ends the round if it completes a knock or if the stock is exhausted; in the
      // second case, with no knocker, the round is drawn.
      if (mKnockPending || stockExhausted()) {
        mKnockPending = false;
        endRound(result);
      } else {
        nextTurn(result);
      }
      break;
    }
    case MoveType::Knock:
      p.setKnocked();
      // check evaluated only a copy, so the real seat must be evaluated before
      // getDiscardCardOnKnock reads its deadwood. The turn does not move on: the knocker still
      // owes a discard.
      evaluate(move.seat);
      result.events.push_back({RoundEventType::Knocked, move.seat, nullptr});
      // With every card melded there is nothing to throw: the round ends here.
      if (p.getDiscardCardOnKnock())
        mKnockPending = true;
      else
        endRound(result);
      break;
  }
  // Events are added only after the move is complete, in the order they happened, with RoundEnded
  // last when the move ends the round.
  mHistory.insert(mHistory.end(), result.events.begin(), result.events.end());
  return result;
}

void Round::nextTurn(MoveResult& result) {
  mTurn = (mTurn + 1) % kSeats;
  result.events.push_back({RoundEventType::TurnChanged, mTurn, nullptr});
}

// --- the end of the round ----------------------------------------------------

void Round::endRound(MoveResult& result) {
  mPhase = Phase::Over;
  // The reset leaves default values in the fields that the branches below do not fill, such as the
  // knocker's seat in a drawn round.
  mOutcome = {};
  mOutcome.round = mNumber;
  Player* knocker = findKnocker(mSeats);
  if (knocker) {
    // findKnocker gives a pointer into mSeats, so subtracting the start of the array yields the
    // seat number.
    mOutcome.knockerSeat = int(knocker - mSeats.data());
    scoreKnock();
  } else {
    mOutcome.drawn = true;
    mOutcome.end = RoundEnd::Drawn;
    // Nobody scores in a drawn round, so no melds are worked out and each whole hand is shown as
    // deadwood.
    for (Player& p : mSeats) {
      p.mMelds.clear();
      p.mDeadWoodList = p.mCards;
    }
    for (size_t i = 0; i < mSeats.size(); ++i) mOutcome.hands[i] = {{}, mSeats[i].mDeadWoodList};
  }
  result.events.push_back({RoundEventType::RoundEnded, mOutcome.knockerSeat, nullptr});
}

void Round::scoreKnock() {
  Player& knocker = seat(mOutcome.knockerSeat);
  Player& defender = seat(1 - mOutcome.knockerSeat);
  // The knocker's discard has changed the hand since the knock, so both seats are evaluated
  // afresh. markGin follows, since the lay-off test and the kind of ending read its flags.
  for (int i = 0; i < kSeats; ++i) evaluate(i);
  markGin(knocker);
  // The hands are recorded before lay-offs are made, so the outcome shows them as evaluated.
  for (size_t i = 0; i < mSeats.size(); ++i) mOutcome.hands[i] = {mSeats[i].mMelds, mSeats[i].mDeadWoodList};
  // Against gin the defender may not lay off cards, so the lay-offs stay empty.
  if (!knocker.isGinRummy) mOutcome.layoffs = makeLayOffs(knocker, defender);
  mOutcome.score = calculatePoints(knocker, defender);
  // Big gin is tested first and so wins when both flags are set.
  mOutcome.end = knocker.isBigG ? RoundEnd::BigGin : knocker.isGinRummy ? RoundEnd::Gin : RoundEnd::Knock;
  mOutcome.winnerSeat = int(mOutcome.score.winner - mSeats.data());
  mOutcome.gameOver = isGameOver(mSeats);
  if (mOutcome.gameOver) mOutcome.gameWinnerSeat = int(getWinner(mSeats) - mSeats.data());
}

// --- what one seat sees -------------------------------------------------------

// The pile's top and who may take it, followed through the history, tell
// which upcards the other seat left.
void readOpenMoves(SeatObservation& view) {
  // Replays the events to rebuild the pile, with mayTake following each seat's mCanTakeDiscard.
  // The lists are cleared first, so a repeated call gives the same result.
  const int other = 1 - view.seat;
  view.opponentTook.clear();
  view.opponentHolds.clear();
  view.opponentDiscarded.clear();
  view.opponentPassedOver.clear();
  CardList pile;
  std::array<bool, Round::kSeats> mayTake{true, true};
  for (const RoundEvent& event : view.history) {
    const bool theirs = event.seat == other;
    switch (event.type) {
      case RoundEventType::UpcardTurned: pile.push_back(event.card); break;
      case RoundEventType::UpcardTaken:
        if (!pile.empty()) pile.pop_back();
        mayTake = {true, true};
        if (theirs) {
          // opponentTook keeps every upcard the other seat picked up, while opponentHolds loses a
          // card again when it is discarded.
          view.opponentTook.push_back(event.card);
          view.opponentHolds.push_back(event.card);
        }
        break;
      case RoundEventType::Passed:
        if (theirs && !pile.empty()) view.opponentPassedOver.push_back(pile.back());
        // Barring the seat here keeps one refusal from counting twice. If the other seat passes on
        // a 7, the 7 is noted now; when both have passed and that seat draws, mayTake is false and
        // the 7 is not added again.
        if (event.seat >= 0 && event.seat < Round::kSeats) mayTake[size_t(event.seat)] = false;
        break;
      case RoundEventType::CardDrawn:
        // Drawing from the stock while the pile's top was available also shows that the card was
        // not wanted.
        if (theirs && mayTake[size_t(other)] && !pile.empty()) view.opponentPassedOver.push_back(pile.back());
        mayTake = {true, true};
        break;
      case RoundEventType::CardDiscarded:
        pile.push_back(event.card);
        if (theirs) {
          view.opponentDiscarded.push_back(event.card);
          removeCard(view.opponentHolds, event.card);
        }
        break;
      case RoundEventType::CardDealt:
      case RoundEventType::Knocked:
      case RoundEventType::TurnChanged:
      case RoundEventType::RoundEnded: break;
    }
  }
}

SeatObservation Round::observe(int seatIndex) const {
  SeatObservation view;
  const Player& p = seat(seatIndex);
  const int other = 1 - seatIndex;
  view.seat = seatIndex;
  view.round = mNumber;
  view.phase = mPhase;
  view.turn = mTurn;
  view.hand = p.mCards;
  view.discardPile = mDiscardPile;
  // Cards still to come are the deck's entries past the top pointer: 52 entries with the pointer
  // at 21 leave 31. The floor keeps the count from going negative.
  view.stockCount = std::max(0, int(mDeck.mDeck.size()) - mDeck.mDeckTopPtr);
  view.opponentCardCount = int(seat(other).mCards.size());
  view.firstPick = p.mIsFirstPick;
  view.hasDrawn = p.mIsCardTaken;
  // Applies the same tests as check but not the turn, so it can be true while the other seat is to
  // move; compare `turn` as well.
  view.mayTakeUpcard = mPhase == Phase::Playing && !p.mIsCardTaken && p.mCanTakeDiscard && upcard();
  view.knockPending = mKnockPending && mTurn == seatIndex;
  for (Card* card : p.mCards)
    if (!card->mCanDiscard) view.justTaken = card;
  for (int i = 0; i < kSeats; ++i) {
    view.totals[size_t(i)] = seat(i).getTotalPoints();
    view.evaluation[size_t(i)] = evaluation(i);
  }

  view.history.reserve(mHistory.size());
  // Each event is copied, so blanking its card hides it in this view without altering mHistory.
  for (RoundEvent event : mHistory) {
    // The other seat's dealt and drawn cards stay unseen.
    if (event.seat == other && (event.type == RoundEventType::CardDealt || event.type == RoundEventType::CardDrawn))
      event.card = nullptr;
    view.history.push_back(event);
  }
  // Needs the finished view.history. It uses cards only from turned, taken and discarded events,
  // which are never blanked, so hidden cards cannot leak into its lists.
  readOpenMoves(view);
  return view;
}

}  // namespace rules
