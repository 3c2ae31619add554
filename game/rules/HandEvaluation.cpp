// Player's hand evaluations, knocking, gin and the computer's discard.
#include <algorithm>

#include "CardMask.h"
#include "HalfSequences.h"
#include "Player.h"
#include "ScratchCards.h"
#include "Spread.h"

namespace rules {

namespace {

// `cards` without any card of `melds`, in the order of `cards`, into `rest`.
void withoutMeldCards(const CardList& cards, const std::vector<Meld>& melds, CardList& rest) {
  size_t melded = 0;
  for (const Meld& meld : melds) melded += meld.mCards.size();
  ScratchCards inMelds(melded);
  for (const Meld& meld : melds)
    for (Card* card : meld.mCards) inMelds.push(card);
  rest.clear();
  for (Card* card : cards)
    if (!inMelds.contains(card)) rest.push_back(card);
}

CardList withoutMeldCards(const CardList& cards, const std::vector<Meld>& melds) {
  CardList rest;
  rest.reserve(cards.size());
  withoutMeldCards(cards, melds, rest);
  return rest;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

CardList sortedByRank(const CardList& cards) {
  CardList sorted = cards;
  sortCards(sorted, CardRankSort{});
  return sorted;
}

// The computer's reading from the hand's bit mask, with the melds and the
// deadwood in exactly the order the list searches give them: runs by their
// lowest card (rank, then hand order), each in ascending rank; then sets by
// the first of their cards in the hand, each in hand order; the deadwood in
// hand order. The seat's lists keep their storage from one reading to the next.
int groupCardsOfOneDeck(const CardList& cards, CardMask hand, std::vector<Meld>& melds, CardList& deadwood) {
  Card* byBit[64];
  int slotOfBit[64];
  for (size_t slot = 0; slot < cards.size(); ++slot) {
    const int bit = bitOfCard(cards[slot]);
    byBit[bit] = cards[slot];
    slotOfBit[bit] = int(slot);
  }
  const GroupedReading reading = readGrouped(hand);

  int lows[16];
  size_t runCount = 0;
  for (CardMask starts = reading.runs & ~(reading.runs << 1); starts; starts &= starts - 1) {
    const int bit = lowestBit(starts);
    size_t at = runCount++;
    const auto before = [&](int a, int b) {
      return rankOfBit(a) != rankOfBit(b) ? rankOfBit(a) < rankOfBit(b) : slotOfBit[a] < slotOfBit[b];
    };
    for (; at > 0 && before(bit, lows[at - 1]); --at) lows[at] = lows[at - 1];
    lows[at] = bit;
  }

  size_t count = 0;
  const auto nextMeld = [&]() -> CardList& {
    if (count == melds.size()) melds.emplace_back();
    CardList& list = melds[count++].mCards;
    list.clear();
    return list;
  };
  for (size_t i = 0; i < runCount; ++i) {
    CardList& run = nextMeld();
    for (int bit = lows[i]; reading.runs & bitMask(bit); ++bit) run.push_back(byBit[bit]);
  }
  CardMask setsLeft = reading.sets;
  for (Card* card : cards) {
    const int bit = bitOfCard(card);
    if (!(setsLeft & bitMask(bit))) continue;
    const CardMask sameRank = setsLeft & rankMask(rankOfBit(bit));
    setsLeft &= ~sameRank;
    CardList& set = nextMeld();
    for (Card* other : cards)
      if (sameRank & bitMask(bitOfCard(other))) set.push_back(other);
  }
  melds.resize(count);

  deadwood.clear();
  for (Card* card : cards)
    if (reading.deadwood & bitMask(bitOfCard(card))) deadwood.push_back(card);
  return reading.deadwoodValue;
}

// Spread::getHalfSequences without building melds: the
// same removing search, answering the first card that may go among the cards
// left outside every half sequence, else among the half sequences' cards in
// the order they were found. `cards` keeps only the cards in none.
Card* halfSequenceDiscard(CardList& cards) {
  ScratchCards inHalves(cards.size());  // the half sequences' cards, one after the other
  removeHalfSequences(cards, [&inHalves](const ScratchCards& half) {
    for (Card* card : half) inHalves.push(card);
  });
  for (Card* card : cards)
    if (card->mCanDiscard) return card;
  for (Card* card : inHalves)
    if (card->mCanDiscard) return card;
  return nullptr;
}

}  // namespace

int Player::slotOf(const Card* card) const {
  auto it = std::find(mCards.begin(), mCards.end(), card);
  return it == mCards.end() ? -1 : int(it - mCards.begin());
}

int Player::updateMelds() {
  mMelds = lookForConsecutiveMelds(Spread::getSequence(mCards, 3), false);
  CardList remaining = withoutMeldCards(mCards, mMelds);
  std::vector<Meld> sets = lookForConsecutiveMelds(Spread::getAllSets(remaining), true);
  mMelds.insert(mMelds.end(), sets.begin(), sets.end());
  withoutMeldCards(mCards, mMelds, mDeadWoodList);
  return getCardSum(mDeadWoodList);
}

int Player::groupCards() {
  CardMask hand = 0;
  if (maskOfCards(mCards, hand)) return groupCardsOfOneDeck(mCards, hand, mMelds, mDeadWoodList);
  mMelds = Spread::getSequence(mCards, 3);
  CardList remaining = withoutMeldCards(mCards, mMelds);
  std::vector<Meld> sets = Spread::getAllSets(remaining);
  for (Meld& set : sets) mMelds.push_back(std::move(set));
  withoutMeldCards(mCards, mMelds, mDeadWoodList);
  return getCardSum(mDeadWoodList);
}

void Player::updateMelds(const std::string& meldDeadwoodStr) {
  meldStr = meldDeadwoodStr;
  mMelds.clear();
  mDeadWoodList.clear();
  // The text comes from the other client: a card it names twice is placed once.
  CardList placed;
  for (const std::string& part : split(meldDeadwoodStr, '|')) {
    Meld meld;
    for (const std::string& piece : split(part, '*')) {
      Card* card = getCard(piece);
      if (!card || containsCard(placed, card)) continue;
      placed.push_back(card);
      meld.addCard(card);
    }
    if (Spread::isPureSequence(meld) || Spread::isValidSet(meld, 2)) {
      mMelds.push_back(meld);
    } else {
      mDeadWoodList.insert(mDeadWoodList.end(), meld.mCards.begin(), meld.mCards.end());
    }
  }
}

std::string Player::getMeldstr() const {
  std::string text;
  for (const Meld& meld : mMelds) {
    for (const Card* card : meld.mCards) text += card->mCardStr + "*";
    text += "|";
  }
  for (const Card* card : mDeadWoodList) text += card->mCardStr + "*";
  return text;
}

std::vector<Meld> Player::lookForConsecutiveMelds(const std::vector<Meld>& melds, bool isSet) const {
  std::vector<Meld> pieces;
  for (const Meld& meld : melds) {
    std::vector<int> slots;
    slots.reserve(meld.mCards.size());
    for (const Card* card : meld.mCards) slots.push_back(slotOf(card));
    for (const std::vector<int>& piece : getConsecutiveSequences(slots)) {
      Meld part;
      for (int slot : piece)
        if (slot >= 0) part.addCard(mCards[size_t(slot)]);
      if (isSet || Spread::isPureSequence(part)) pieces.push_back(std::move(part));
    }
  }
  return pieces;
}

std::vector<std::vector<int>> Player::getConsecutiveSequences(const std::vector<int>& input) {
  std::vector<std::vector<int>> pieces;
  std::vector<int> current;
  auto close = [&] {
    if (current.size() > 2) pieces.push_back(current);
    current.clear();
  };
  for (size_t i = 0; i < input.size(); ++i) {
    if (i > 0 && std::abs(input[i] - input[i - 1]) != 1) close();
    current.push_back(input[i]);
  }
  close();
  return pieces;
}

int Player::getCountForKnock() const {
  CardList sorted = sortedByRank(mDeadWoodList);
  if (!sorted.empty()) sorted.pop_back();
  return getCardSum(sorted);
}

bool Player::canKnock() const { return getCountForKnock() <= GameConsts::KNOCK_LIMIT; }

Card* Player::getDiscardCardOnKnock() const {
  if (mDeadWoodList.empty()) return nullptr;
  return sortedByRank(mDeadWoodList).back();
}

bool Player::isGin() const { return mDeadWoodList.empty(); }

bool Player::isBigGin() const { return mDeadWoodList.empty() && mCards.size() == 11; }

Card* Player::getCardToDiscard() {
  groupCards();
  sortCards(mDeadWoodList, CardRankSort{});
  return halfSequenceDiscard(mDeadWoodList);
}

Color Player::getColorForSymbol(CardSymbols symbol) const {
  switch (symbol) {
    case CardSymbols::Heart: return mMeldColors[0];
    case CardSymbols::Diamond: return mMeldColors[1];
    case CardSymbols::Club: return mMeldColors[2];
    default: return mMeldColors[3];
  }
}

}  // namespace rules
