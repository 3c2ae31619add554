// Player's hand evaluations, knocking, gin and the computer's discard.
#include <algorithm>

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
  std::vector<Meld> halfSequences = Spread::getHalfSequences(mDeadWoodList);
  for (Card* card : mDeadWoodList)
    if (card->mCanDiscard) return card;
  for (const Meld& half : halfSequences)
    for (Card* card : half.mCards)
      if (card->mCanDiscard) return card;
  return nullptr;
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
