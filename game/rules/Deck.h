#pragma once
// The stock of one match: a shuffled list of card strings and a pointer to
// the next card to deal.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Card.h"
#include "Random.h"

namespace rules {

class Deck {
 public:
  // Makes an empty card object from the template at `cardTheme`; the match
  // layer attaches its view here. The default makes a plain Card.
  using CardFactory = std::function<std::unique_ptr<Card>(int32_t cardTheme)>;

  int32_t CARD_THEME = 0;
  int32_t NUM_OF_DECK = 1;
  std::vector<std::string> mCardFaceValues = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "j", "q", "k", "a"};
  std::vector<std::string> mCardSymbols = {"c", "s", "h", "d"};
  std::vector<std::string> mDeck;
  int32_t mDeckTopPtr = 0;

  explicit Deck(Random random = Random::fromSystem());

  void setCardFactory(CardFactory factory) { mFactory = std::move(factory); }
  Random& random() { return mRandom; }

  void createDeck();
  void setDeck(const std::vector<std::string>& deck);
  void destroyDeck() { mDeck.clear(); }
  int getCount() const { return 52 - mDeckTopPtr; }
  // The stock counts as exhausted with two cards left; those are never drawn.
  bool isEmpty() const { return mDeckTopPtr == int32_t(mDeck.size()) - 2; }

  // Deals the next card, or none past the end of the list.
  std::unique_ptr<Card> getCard();
  // Deals the card named `name` without changing the order; none when the
  // deck does not hold it.
  std::unique_ptr<Card> getCard(const std::string& name);
  // A card object for `cardStr` that does not come from the stock.
  std::unique_ptr<Card> createCard(const std::string& cardStr);

  static void setCardValues(Card& cardObj, const std::string& cardType);
  static void setCardNumberValue(Card& cardObj, const std::string& cardType, CardSymbols symbol);

  // Returns the items in random order; the input is emptied.
  std::vector<std::string> ShuffleList(std::vector<std::string>& list);

 private:
  Random mRandom;
  CardFactory mFactory;
};

}  // namespace rules
