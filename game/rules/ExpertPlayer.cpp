#include "ExpertPlayer.h"

#include <algorithm>
#include <array>
#include <vector>

#include "CardMask.h"
#include "ComputerPlayer.h"

namespace rules {

namespace {

// A small generator of its own, so that a decision depends on nothing but
// the view and the salt.
class Draws {
 public:
  explicit Draws(uint64_t seed) : mState(seed) {}
  uint64_t next() { return rules::mixBits(mState += 0x632BE59BD9B4E019ull); }
  int below(int count) { return int((next() >> 33) % uint64_t(count)); }

 private:
  uint64_t mState;
};

// Everything the seat knows, as masks.
struct Knowledge {
  CardMask hand = 0;
  CardMask unseen = 0;         // the other hand's unknown cards and the stock
  CardMask opponentKnown = 0;  // taken from the pile and still held
  CardMask passedOver = 0;     // upcards the other seat left
  CardMask thrown = 0;         // the other seat's discards
  int opponentUnknown = 0;     // how many of its cards are not known
  int upcard = -1;
  int justTaken = -1;
  bool opponentGrouped = true;
};

bool knowledgeOf(const SeatObservation& view, Knowledge& known) {
  if (!maskOfCards(view.hand, known.hand)) return false;
  CardMask pile = 0, holds = 0;
  if (!maskOfCards(view.discardPile, pile) || !maskOfCards(view.opponentHolds, holds)) return false;
  known.opponentKnown = holds;
  known.unseen = kAllCards & ~known.hand & ~pile & ~holds;
  known.opponentUnknown = std::max(0, view.opponentCardCount - cardCount(holds));
  known.opponentUnknown = std::min(known.opponentUnknown, cardCount(known.unseen));
  for (const Card* card : view.opponentPassedOver)
    if (bitOfCard(card) >= 0) known.passedOver |= bitMask(bitOfCard(card));
  for (const Card* card : view.opponentDiscarded)
    if (bitOfCard(card) >= 0) known.thrown |= bitMask(bitOfCard(card));
  // A card it left or threw and later took back says nothing any more.
  known.passedOver &= ~holds;
  known.thrown &= ~holds;
  known.upcard = view.discardPile.empty() ? -1 : bitOfCard(view.discardPile.back());
  known.justTaken = view.justTaken ? bitOfCard(view.justTaken) : -1;
  known.opponentGrouped = view.evaluation[size_t(1 - view.seat)] == EvalMode::Grouped;
  return true;
}

uint64_t seedOf(const SeatObservation& view, const Knowledge& known, uint64_t salt) {
  uint64_t h = rules::mixBits(salt ^ known.hand);
  for (const Card* card : view.discardPile) h = rules::mixBits(h ^ uint64_t(bitOfCard(card) + 1));
  h = rules::mixBits(h ^ known.opponentKnown ^ (uint64_t(view.stockCount) << 1) ^ (view.firstPick ? 1u : 0u));
  return rules::mixBits(h ^ (view.hasDrawn ? 0x5A5A5A5Aull : 0));
}

// The opponent's possible hands, each weighed by how well it explains what
// the opponent did: a player keeps upcards that meld with its hand, leaves
// and throws the ones that do not, and takes a card from the pile to meld it.
struct Guesses {
  std::vector<CardMask> hands;
  std::vector<double> weights;
  double total = 0;
  std::array<double, 64> inStock{};  // chance that an unseen card is still in the stock
};

double plausibility(const Knowledge& known, CardMask hand) {
  double weight = 1.0;
  for (CardMask left = known.passedOver; left; left &= left - 1)
    if (meldsWith(hand, lowestBit(left))) weight *= 0.15;
  for (CardMask left = known.thrown; left; left &= left - 1)
    if (meldsWith(hand, lowestBit(left))) weight *= 0.3;
  for (CardMask left = known.opponentKnown; left; left &= left - 1) {
    const int bit = lowestBit(left);
    if (!meldsWith(hand & ~bitMask(bit), bit)) weight *= 0.3;
  }
  return weight;
}

Guesses guessHands(const Knowledge& known, int samples, Draws& draws) {
  Guesses guesses;
  int pool[64];
  int poolSize = 0;
  for (CardMask left = known.unseen; left; left &= left - 1) pool[poolSize++] = lowestBit(left);
  std::array<double, 64> held{};
  guesses.hands.reserve(size_t(samples));
  guesses.weights.reserve(size_t(samples));
  for (int i = 0; i < samples; ++i) {
    CardMask hand = known.opponentKnown;
    for (int k = 0; k < known.opponentUnknown; ++k) {
      const int pick = k + draws.below(poolSize - k);
      std::swap(pool[k], pool[pick]);
      hand |= bitMask(pool[k]);
    }
    const double weight = plausibility(known, hand);
    guesses.hands.push_back(hand);
    guesses.weights.push_back(weight);
    guesses.total += weight;
    for (CardMask left = hand & known.unseen; left; left &= left - 1) held[size_t(lowestBit(left))] += weight;
  }
  for (CardMask left = known.unseen; left; left &= left - 1) {
    const size_t bit = size_t(lowestBit(left));
    guesses.inStock[bit] = guesses.total > 0 ? 1.0 - held[bit] / guesses.total : 1.0;
  }
  return guesses;
}

class Expert {
 public:
  Expert(const Knowledge& known, const Guesses& guesses, const ExpertSettings& settings)
      : mKnown(known), mGuesses(guesses), mSettings(settings) {
    for (CardMask left = known.unseen; left; left &= left - 1) {
      const int bit = lowestBit(left);
      const double chance = guesses.inStock[size_t(bit)];
      if (chance <= 0) continue;
      mStock[mStockSize++] = {bit, chance};
      mStockWeight += chance;
    }
  }

  // Deadwood as the hand is worth: less for a hand that may knock, and less
  // again for gin.
  double utility(int deadwood) const {
    double value = deadwood;
    if (deadwood <= GameConsts::KNOCK_LIMIT) value -= mSettings.knockBonus;
    if (deadwood == 0) value -= mSettings.ginBonus;
    return value;
  }

  // The best deadwood of an eleven-card hand after one discard.
  static int bestAfterDiscard(CardMask hand) {
    int best = 1 << 20;
    for (CardMask left = hand; left; left &= left - 1)
      best = std::min(best, groupedDeadwood(hand & ~bitMask(lowestBit(left))));
    return best;
  }

  // The worth of a ten-card hand: its deadwood now, and what it is expected
  // to be after the next card from the stock and the best discard.
  double score(CardMask hand) const {
    double after = 0;
    for (int i = 0; i < mStockSize; ++i)
      after += mStock[i].chance * utility(bestAfterDiscard(hand | bitMask(mStock[i].bit)));
    after = mStockWeight > 0 ? after / mStockWeight : utility(groupedDeadwood(hand));
    return (1 - mSettings.lookahead) * utility(groupedDeadwood(hand)) + mSettings.lookahead * after;
  }

  // The chance that the other seat melds `bit` if it is thrown.
  double feedChance(int bit) const {
    double melds = 0;
    for (size_t i = 0; i < mGuesses.hands.size(); ++i)
      if (meldsWith(mGuesses.hands[i], bit)) melds += mGuesses.weights[i];
    return mGuesses.total > 0 ? melds / mGuesses.total : 0;
  }

  double discardCost(CardMask hand, int bit) const {
    return score(hand & ~bitMask(bit)) + mSettings.feedPenalty * feedChance(bit);
  }

  // The discard of an eleven-card hand that costs the least; `barred` may not go.
  int bestDiscard(CardMask hand, int barred, double* cost = nullptr) const {
    int best = -1;
    double bestCost = 0;
    for (CardMask left = hand; left; left &= left - 1) {
      const int bit = lowestBit(left);
      if (bit == barred) continue;
      const double c = discardCost(hand, bit);
      if (best < 0 || c < bestCost) {
        best = bit;
        bestCost = c;
      }
    }
    if (cost) *cost = bestCost;
    return best;
  }

  // As bestDiscard, looking closely only at the few discards that leave the
  // least deadwood: for the many hands a stock card may make.
  double quickBestCost(CardMask hand) const {
    constexpr int kLooked = 3;
    std::array<std::pair<int, int>, 12> byDeadwood{};
    int count = 0;
    for (CardMask left = hand; left; left &= left - 1) {
      const int bit = lowestBit(left);
      byDeadwood[size_t(count++)] = {groupedDeadwood(hand & ~bitMask(bit)), bit};
    }
    std::partial_sort(byDeadwood.begin(), byDeadwood.begin() + std::min(count, kLooked), byDeadwood.begin() + count);
    double best = 0;
    for (int i = 0; i < std::min(count, kLooked); ++i) {
      const double c = discardCost(hand, byDeadwood[size_t(i)].second);
      if (i == 0 || c < best) best = c;
    }
    return best;
  }

  // What a card from the stock is expected to be worth.
  double stockValue(CardMask hand) const {
    double total = 0;
    for (int i = 0; i < mStockSize; ++i) total += mStock[i].chance * quickBestCost(hand | bitMask(mStock[i].bit));
    return mStockWeight > 0 ? total / mStockWeight : score(hand);
  }

  struct KnockPlan {
    int discard = -1;
    int deadwood = 0;
    double points = 0;             // expected over the guessed hands
    double undercut = 0;           // chance
    bool certainUndercut = false;  // every hand the other seat may hold undercuts
  };

  // The points of knocking with the ten cards `hand`, over the guessed hands.
  KnockPlan knockOutcome(CardMask hand) const {
    KnockPlan plan;
    const GroupedReading mine = readGrouped(hand);
    plan.deadwood = mine.deadwoodValue;
    double points = 0, undercut = 0;
    size_t undercuts = 0;
    for (size_t i = 0; i < mGuesses.hands.size(); ++i) {
      const CardMask theirs = mGuesses.hands[i];
      const CardMask deadwood = mKnown.opponentGrouped ? readGrouped(theirs).deadwood : readBest(theirs).deadwood;
      double gained;
      if (plan.deadwood == 0) {
        gained = valueOf(deadwood) + GameConsts::GIN_BONUS;
      } else {
        const int left = valueOf(deadwood & ~layOffCards(mine.runs, mine.sets, deadwood));
        if (plan.deadwood < left) {
          gained = left - plan.deadwood;
        } else {
          gained = -(plan.deadwood - left + GameConsts::UNDERCUT_BONUS);
          undercut += mGuesses.weights[i];
          ++undercuts;
        }
      }
      points += mGuesses.weights[i] * gained;
    }
    if (mGuesses.total > 0) {
      plan.points = points / mGuesses.total;
      plan.undercut = undercut / mGuesses.total;
    }
    plan.certainUndercut = !mGuesses.hands.empty() && undercuts == mGuesses.hands.size();
    return plan;
  }

  // The best knock of an eleven-card hand: the least deadwood, and among
  // equal deadwood the most points expected.
  KnockPlan bestKnock(CardMask hand) const {
    int least = 1 << 20;
    for (CardMask left = hand; left; left &= left - 1)
      least = std::min(least, groupedDeadwood(hand & ~bitMask(lowestBit(left))));
    KnockPlan best;
    for (CardMask left = hand; left; left &= left - 1) {
      const int bit = lowestBit(left);
      if (groupedDeadwood(hand & ~bitMask(bit)) != least) continue;
      KnockPlan plan = knockOutcome(hand & ~bitMask(bit));
      plan.discard = bit;
      if (best.discard < 0 || plan.points > best.points) best = plan;
    }
    return best;
  }

  bool wantsToKnock(const KnockPlan& plan) const {
    if (plan.discard < 0) return false;
    if (plan.deadwood == 0) return true;
    // When every guessed hand undercuts, so does every hand it may hold, or
    // nearly so: such a knock is never made.
    if (plan.certainUndercut) return false;
    return plan.undercut <= mSettings.undercutLimit && plan.points > mSettings.knockMargin;
  }

 private:
  struct StockCard {
    int bit;
    double chance;
  };
  const Knowledge& mKnown;
  const Guesses& mGuesses;
  const ExpertSettings& mSettings;
  std::array<StockCard, 64> mStock{};
  int mStockSize = 0;
  double mStockWeight = 0;
};

bool mayKnock(CardMask hand) { return knockCount(readGrouped(hand).deadwood) <= GameConsts::KNOCK_LIMIT; }

Card* cardOfBit(const CardList& cards, int bit) {
  for (Card* card : cards)
    if (bitOfCard(card) == bit) return card;
  return nullptr;
}

// A legal move without any thought, for hands the masks cannot hold.
Move plainMove(const SeatObservation& view) {
  if (!view.hasDrawn) return {view.firstPick ? MoveType::Pass : MoveType::Draw, view.seat, nullptr};
  for (Card* card : view.hand)
    if (card != view.justTaken || view.knockPending) return {MoveType::Discard, view.seat, card};
  return {MoveType::Discard, view.seat, nullptr};
}

}  // namespace

Move chooseExpertMove(const SeatObservation& view, uint64_t salt, const ExpertSettings& settings) {
  Knowledge known;
  if (!knowledgeOf(view, known)) return plainMove(view);
  Draws draws(seedOf(view, known, salt));
  const Guesses guesses = guessHands(known, std::max(1, settings.samples), draws);
  const Expert expert(known, guesses, settings);
  const int seat = view.seat;

  if (!view.hasDrawn) {
    const Move fromStock{view.firstPick ? MoveType::Pass : MoveType::Draw, seat, nullptr};
    if (!view.mayTakeUpcard || known.upcard < 0) return fromStock;
    const CardMask withUpcard = known.hand | bitMask(known.upcard);
    // Gin with the upcard is always taken.
    if (mayKnock(withUpcard) && Expert::bestAfterDiscard(withUpcard) == 0) return {MoveType::TakeUpcard, seat, nullptr};
    double takeCost = 0;
    expert.bestDiscard(withUpcard, known.upcard, &takeCost);
    return takeCost < expert.stockValue(known.hand) ? Move{MoveType::TakeUpcard, seat, nullptr} : fromStock;
  }

  const CardMask hand = known.hand;
  if (view.knockPending) return {MoveType::Discard, seat, cardOfBit(view.hand, expert.bestKnock(hand).discard)};
  if (groupedDeadwood(hand) == 0) return {MoveType::Knock, seat, nullptr};  // big gin
  if (mayKnock(hand) && expert.wantsToKnock(expert.bestKnock(hand))) return {MoveType::Knock, seat, nullptr};
  return {MoveType::Discard, seat, cardOfBit(view.hand, expert.bestDiscard(hand, known.justTaken))};
}

Move chooseExpertMove(const Round& round, int seat, uint64_t salt) {
  return chooseExpertMove(round.observe(seat), salt);
}

const char* computerLevelName(ComputerLevel level) { return level == ComputerLevel::Expert ? "expert" : "classic"; }

bool parseComputerLevel(std::string_view text, ComputerLevel& level) {
  if (text == "classic") {
    level = ComputerLevel::Classic;
    return true;
  }
  if (text == "expert") {
    level = ComputerLevel::Expert;
    return true;
  }
  return false;
}

Move chooseComputerMove(Round& round, int seat, ComputerLevel level, uint64_t salt) {
  return level == ComputerLevel::Expert ? chooseExpertMove(round, seat, salt) : chooseMove(round, seat);
}

}  // namespace rules
