/*
 * Compares and names cards and works on lists of them. Sameness has two meanings here: compare
 * goes by rank and suit, while containsCard and removeCard go by pointer, so an equal card that is
 * another object is not found.
 */
#include "Card.h"

#include <algorithm>

namespace rules {

bool Card::compare(const Card* otherCard) const {
  return otherCard && otherCard->mFaceValue == mFaceValue && otherCard->mSymbol == mSymbol;
}

std::string Card::toString() const {
  // Indexed by the suit's number: suit 3 with face value 10 gives "S10".
  static const char* const letters = "DCHSN";
  int suit = int(mSymbol);
  char letter = (suit >= 0 && suit <= 4) ? letters[suit] : '?';
  return letter + std::to_string(mFaceValue);
}

bool containsCard(const CardList& cards, const Card* card) {
  return std::find(cards.begin(), cards.end(), card) != cards.end();
}

bool removeCard(CardList& cards, const Card* card) {
  auto it = std::find(cards.begin(), cards.end(), card);
  if (it == cards.end()) return false;
  cards.erase(it);
  return true;
}

int sumOfValues(const CardList& cards) {
  int sum = 0;
  for (const Card* card : cards) sum += card->mValue;
  return sum;
}

std::vector<std::string> cardStrings(const CardList& cards) {
  std::vector<std::string> out;
  out.reserve(cards.size());
  for (const Card* card : cards) out.push_back(card->mCardStr);
  return out;
}

}  // namespace rules
