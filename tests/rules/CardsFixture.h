/*
 * Turns space-separated card strings into card objects and back, so a test can write its hands and
 * expected results as plain text. Cards keeps what it creates and hands out bare pointers, so it
 * must outlive the lists, melds and players built from it.
 */
#pragma once
// Builds cards from card strings for a test and owns them.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "rules/Deck.h"
#include "rules/Meld.h"
#include "rules/Player.h"

namespace rulestest {

class Cards {
 public:
  // "5,s, 6,s, 7,s," -> three cards, in that order.
  rules::CardList operator()(const std::string& text) {
    rules::CardList cards;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
      // Growth of this vector moves the owning pointers but not the cards, so pointers handed out
      // earlier stay valid.
      mOwned.push_back(mDeck.createCard(item));
      cards.push_back(mOwned.back().get());
    }
    return cards;
  }
  // The text must name at least one card, since front() needs a non-empty list.
  rules::Card* one(const std::string& text) { return (*this)(text).front(); }

  rules::Player seat(const std::string& text) {
    rules::Player player;
    for (rules::Card* card : (*this)(text)) player.addCard(card, 1);
    return player;
  }

 private:
  rules::Deck mDeck{rules::Random(1)};
  std::vector<std::unique_ptr<rules::Card>> mOwned;
};

// "5,s, 6,s," -> {"5,s,", "6,s,"}.
inline std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string item; in >> item;) out.push_back(item);
  return out;
}

inline std::string str(const rules::CardList& cards) {
  std::string out;
  for (const rules::Card* card : cards) out += (out.empty() ? "" : " ") + card->mCardStr;
  return out;
}

inline std::string str(const std::vector<rules::Meld>& melds) {
  std::string out;
  for (const rules::Meld& meld : melds) out += (out.empty() ? "" : " | ") + str(meld.mCards);
  return out;
}

}  // namespace rulestest
