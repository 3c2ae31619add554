/*
 * Turns card strings into card objects owned by a table and bounds the size of one hand. A table
 * remembers the cards it has made, so two hands built through the same table cannot share a card.
 */
#include "HandInput.h"

#include "BadInput.h"
#include "rules/CardString.h"

namespace tool {

Table::Table() : mDeck(rules::Random(0)) {}

rules::CardList Table::hand(const std::vector<std::string>& cardStrs, const std::string& who) {
  rules::CardList cards;
  for (const std::string& text : cardStrs) {
    if (!rules::isCardString(text))
      throw BadInput("unknown card \"" + text + "\" in " + who +
                     " (a card is written face,suit, as in 10,s, j,c, a,h,)");
    for (const auto& card : mCards)
      if (card->mCardStr == text) throw BadInput("card \"" + text + "\" is given twice");
    // The table keeps ownership; the list gets plain pointers, valid only as long as the table
    // lives.
    mCards.push_back(mDeck.createCard(text));
    cards.push_back(mCards.back().get());
  }
  return cards;
}

void requireHandSize(const std::vector<std::string>& cardStrs, const std::string& who) {
  if (cardStrs.empty()) throw BadInput(who + " is empty");
  if (cardStrs.size() > 11)
    throw BadInput(who + " holds " + std::to_string(cardStrs.size()) + " cards; a hand holds at most 11");
}

}  // namespace tool
