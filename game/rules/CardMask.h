#pragma once
// Hands as bit masks, for the searches that read thousands of hands per
// decision. A card is one bit: suit * 16 + rank (Ace 1 .. King 13), so each
// suit is a lane of 16 bits whose bits 0, 14 and 15 are never cards; a shift
// by one rank therefore never carries a card into the next suit.
#include <cstdint>
#include <string>

#include "Card.h"

namespace rules {

using CardMask = uint64_t;

constexpr int kSuits = 4;
constexpr int kLane = 16;
constexpr CardMask kLaneCards = 0x3FFE;  // ranks 1..13 of one lane
constexpr CardMask kAllCards = kLaneCards | kLaneCards << 16 | kLaneCards << 32 | kLaneCards << 48;

constexpr int cardBit(int suit, int rank) { return suit * kLane + rank; }
constexpr CardMask bitMask(int bit) { return CardMask(1) << bit; }
constexpr int suitOfBit(int bit) { return bit / kLane; }
constexpr int rankOfBit(int bit) { return bit % kLane; }
constexpr int valueOfRank(int rank) { return rank > 10 ? 10 : rank; }
// Every card of `rank`, one per suit.
constexpr CardMask rankMask(int rank) { return (CardMask(1) << rank) * 0x0001000100010001ull; }

inline int lowestBit(CardMask mask) { return __builtin_ctzll(mask); }
inline int cardCount(CardMask mask) {
#ifdef __POPCNT__
  return __builtin_popcountll(mask);
#else
  // Without the processor's instruction the builtin is a library call.
  mask = mask - ((mask >> 1) & 0x5555555555555555ull);
  mask = (mask & 0x3333333333333333ull) + ((mask >> 2) & 0x3333333333333333ull);
  mask = (mask + (mask >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return int((mask * 0x0101010101010101ull) >> 56);
#endif
}

// The card's bit; -1 for a card outside the 52 (no suit or no rank).
inline int bitOfCard(const Card* card) {
  if (!card) return -1;
  const int suit = int(card->mSymbol);
  if (suit < 0 || suit >= kSuits || card->mRank < 1 || card->mRank > 13) return -1;
  return cardBit(suit, card->mRank);
}
// The mask of `cards`; false when a card is outside the 52 or listed twice,
// where the callers keep to the searches over card lists.
bool maskOfCards(const CardList& cards, CardMask& mask);
// "10,s," for the card's bit.
std::string cardStringOfBit(int bit);
// The bit of a card string; -1 unless it is a card string of the 52.
int bitOfCardString(const std::string& text);

namespace detail {
// The deadwood value of the cards in one byte of a lane: the low byte holds
// ranks 1..7 (bit 0 is no card), the high byte ranks 8..13.
struct ByteValues {
  uint8_t low[256];
  uint8_t high[256];
  constexpr ByteValues() : low(), high() {
    for (int byte = 0; byte < 256; ++byte)
      for (int bit = 0; bit < 8; ++bit) {
        if (!(byte & (1 << bit))) continue;
        low[byte] = uint8_t(low[byte] + bit);
        high[byte] = uint8_t(high[byte] + valueOfRank(8 + bit));
      }
  }
};
inline constexpr ByteValues kByteValues;
}  // namespace detail

// The sum of the deadwood values of the cards.
inline int valueOf(CardMask cards) {
  int value = 0;
  for (int lane = 0; lane < kSuits; ++lane, cards >>= 16)
    value += detail::kByteValues.low[cards & 0xFF] + detail::kByteValues.high[(cards >> 8) & 0xFF];
  return value;
}

// Cards of the maximal runs of three or more (each suit's blocks of
// consecutive ranks).
inline CardMask runCards(CardMask hand) {
  const CardMask starts = hand & (hand >> 1) & (hand >> 2);
  return starts | (starts << 1) | (starts << 2);
}

// Cards of the ranks held three or four times.
inline CardMask setCards(CardMask hand) {
  const CardMask a = hand & 0xFFFF, b = (hand >> 16) & 0xFFFF, c = (hand >> 32) & 0xFFFF, d = hand >> 48;
  const CardMask ranks = (a & b & (c | d)) | (c & d & (a | b));
  return hand & (ranks * 0x0001000100010001ull);
}

// The computer's reading of a hand (runs first, whole, then sets among the
// rest), exactly as Player::groupCards reads it.
struct GroupedReading {
  CardMask runs = 0;
  CardMask sets = 0;
  CardMask deadwood = 0;
  int deadwoodValue = 0;
};

inline GroupedReading readGrouped(CardMask hand) {
  GroupedReading reading;
  reading.runs = runCards(hand);
  reading.sets = setCards(hand & ~reading.runs);
  reading.deadwood = hand & ~reading.runs & ~reading.sets;
  reading.deadwoodValue = valueOf(reading.deadwood);
  return reading;
}

inline int groupedDeadwood(CardMask hand) {
  const CardMask runs = runCards(hand);
  const CardMask rest = hand & ~runs;
  return valueOf(rest & ~setCards(rest));
}

// The deadwood left once the highest-ranked deadwood card is thrown: the
// count a knock is allowed by.
int knockCount(CardMask deadwood);

// The arrangement of least deadwood over every choice of runs and sets.
struct BestReading {
  CardMask melded = 0;
  CardMask deadwood = 0;
  int deadwoodValue = 0;
};
BestReading readBest(CardMask hand);
int bestDeadwood(CardMask hand);

// The defender's deadwood cards that the rules lay off on the knocker's
// melds: runs extended at either end (through other laid-off cards too),
// and the fourth card of a set of three.
CardMask layOffCards(CardMask knockerRuns, CardMask knockerSets, CardMask defenderDeadwood);

// Cards of `hand` that would meld with `card`: at least two of its rank, or
// two that make a run of three with it.
bool meldsWith(CardMask hand, int bit);

}  // namespace rules
