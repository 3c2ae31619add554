#include "CardMask.h"

namespace rules {

bool maskOfCards(const CardList& cards, CardMask& mask) {
  mask = 0;
  for (const Card* card : cards) {
    const int bit = bitOfCard(card);
    if (bit < 0 || (mask & bitMask(bit))) return false;
    mask |= bitMask(bit);
  }
  return true;
}

std::string cardStringOfBit(int bit) {
  static const char* const faces[] = {"", "a", "2", "3", "4", "5", "6", "7", "8", "9", "10", "j", "q", "k"};
  static const char suits[] = {'d', 'c', 'h', 's'};
  const int rank = rankOfBit(bit), suit = suitOfBit(bit);
  if (bit < 0 || suit >= kSuits || rank < 1 || rank > 13) return {};
  return std::string(faces[rank]) + "," + suits[suit] + ",";
}

int bitOfCardString(const std::string& text) {
  for (int suit = 0; suit < kSuits; ++suit)
    for (int rank = 1; rank <= 13; ++rank)
      if (cardStringOfBit(cardBit(suit, rank)) == text) return cardBit(suit, rank);
  return -1;
}

int knockCount(CardMask deadwood) {
  if (!deadwood) return 0;
  const CardMask ranks = (deadwood | deadwood >> 16 | deadwood >> 32 | deadwood >> 48) & 0xFFFF;
  const int top = 63 - __builtin_clzll(ranks);
  return valueOf(deadwood) - valueOfRank(top);
}

namespace {

// The largest value that melds can take out of `hand`. The lowest card
// either stays deadwood or starts a run (nothing lower is left in its suit)
// or joins a set with cards of later suits; every arrangement is one path.
int bestMeldedValue(CardMask hand, CardMask& melded) {
  melded = 0;
  if (!runCards(hand) && !setCards(hand)) return 0;
  const int low = lowestBit(hand);
  const CardMask lowBit = bitMask(low);
  CardMask sub = 0;
  int best = bestMeldedValue(hand & ~lowBit, sub);
  melded = sub;

  // Runs from the lowest card upward.
  CardMask run = lowBit;
  int runValue = valueOfRank(rankOfBit(low));
  for (int next = low + 1, length = 2; hand & bitMask(next); ++next, ++length) {
    run |= bitMask(next);
    runValue += valueOfRank(rankOfBit(next));
    if (length < 3) continue;
    const int value = runValue + bestMeldedValue(hand & ~run, sub);
    if (value > best) {
      best = value;
      melded = sub | run;
    }
  }

  // Sets with two or three of the other cards of its rank.
  const CardMask others = hand & rankMask(rankOfBit(low)) & ~lowBit;
  if (cardCount(others) >= 2) {
    const int cardValue = valueOfRank(rankOfBit(low));
    // Every subset of the others with at least two cards.
    for (CardMask pick = others; pick; pick = (pick - 1) & others) {
      if (cardCount(pick) < 2) continue;
      const CardMask set = pick | lowBit;
      const int value = cardValue * cardCount(set) + bestMeldedValue(hand & ~set, sub);
      if (value > best) {
        best = value;
        melded = sub | set;
      }
    }
  }
  return best;
}

}  // namespace

BestReading readBest(CardMask hand) {
  BestReading reading;
  bestMeldedValue(hand, reading.melded);
  reading.deadwood = hand & ~reading.melded;
  reading.deadwoodValue = valueOf(reading.deadwood);
  return reading;
}

int bestDeadwood(CardMask hand) {
  CardMask melded = 0;
  return valueOf(hand) - bestMeldedValue(hand, melded);
}

CardMask layOffCards(CardMask knockerRuns, CardMask knockerSets, CardMask defenderDeadwood) {
  // Runs grow one rank at a time at both ends, through cards laid off before.
  CardMask grown = knockerRuns;
  for (;;) {
    const CardMask next = defenderDeadwood & ~grown & ((grown << 1) | (grown >> 1)) & kAllCards;
    if (!next) break;
    grown |= next;
  }
  CardMask laidOff = grown & ~knockerRuns;
  // The fourth card of each set of three.
  for (CardMask ranks = (knockerSets | knockerSets >> 16 | knockerSets >> 32 | knockerSets >> 48) & 0xFFFF; ranks;
       ranks &= ranks - 1) {
    const CardMask all = rankMask(lowestBit(ranks));
    if (cardCount(knockerSets & all) == 3) laidOff |= defenderDeadwood & all & ~knockerSets;
  }
  return laidOff;
}

bool meldsWith(CardMask hand, int bit) {
  const CardMask self = bitMask(bit);
  if (cardCount(hand & rankMask(rankOfBit(bit)) & ~self) >= 2) return true;
  const bool below1 = hand & (self >> 1), below2 = hand & (self >> 2);
  const bool above1 = hand & (self << 1), above2 = hand & (self << 2);
  return (below1 && (below2 || above1)) || (above1 && above2);
}

}  // namespace rules
