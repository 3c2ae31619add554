#pragma once
// Turning card strings from the command line or JSON into cards of a table.
#include <memory>
#include <string>
#include <vector>

#include "rules/Card.h"
#include "rules/Deck.h"

namespace tool {

// Owns the cards of one request; `hand` builds a hand from card strings.
class Table {
 public:
  Table();
  // Validates every string (exact card strings, no card twice on the table)
  // and returns the new cards in the given order. Throws BadInput.
  rules::CardList hand(const std::vector<std::string>& cardStrs, const std::string& who);

 private:
  rules::Deck mDeck;
  std::vector<std::unique_ptr<rules::Card>> mCards;
};

// Checks the size of one hand: 1 to 11 cards.
void requireHandSize(const std::vector<std::string>& cardStrs, const std::string& who);

}  // namespace tool
