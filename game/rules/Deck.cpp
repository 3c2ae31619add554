/*
 * Builds the list of card strings, shuffles it and turns its entries into Card objects as they are
 * dealt. The list itself is never shortened by dealing; mDeckTopPtr alone marks how far it has
 * gone. Both ways of dealing go through createCard, which gets an object from the factory and
 * fills in suit, rank and value from the string.
 */
#include "Deck.h"

#include <charconv>
#include <cstdint>

namespace rules {

namespace {

// Whole-text integer parse; 0 when the text is not a number.
int32_t parseInt(const std::string& text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars stops at the first character that does not fit, so "10x" leaves ptr short of the
  // end and gives 0.
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return (ec == std::errc() && ptr == end) ? value : 0;
}

// The n-th comma-separated field of `text`, empty when it has fewer.
std::string field(const std::string& text, int n) {
  size_t start = 0;
  for (int i = 0; i < n; ++i) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) return {};
    start = comma + 1;
  }
  // For "10,s," and n = 2, start ends at 5, the size of the text, where substr still succeeds and
  // returns an empty field.
  size_t end = text.find(',', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

Deck::Deck(Random random) : mRandom(std::move(random)) {}

void Deck::createDeck() {
  mDeck.clear();
  mDeckTopPtr = 0;
  for (int32_t pack = 0; pack < NUM_OF_DECK; ++pack)
    for (const std::string& suit : mCardSymbols)
      for (const std::string& face : mCardFaceValues) mDeck.push_back(face + "," + suit + ",");
  mDeck = ShuffleList(mDeck);
}

// The pointer stays where it is, so dealing continues from the same index in the new list.
void Deck::setDeck(const std::vector<std::string>& deck) { mDeck = deck; }

std::unique_ptr<Card> Deck::createCard(const std::string& cardStr) {
  std::unique_ptr<Card> card = mFactory ? mFactory(CARD_THEME) : std::make_unique<Card>();
  if (!card) return nullptr;
  setCardValues(*card, cardStr);
  card->mCardStr = cardStr;
  return card;
}

std::unique_ptr<Card> Deck::getCard() {
  if (mDeckTopPtr < 0 || mDeckTopPtr >= int32_t(mDeck.size())) return nullptr;
  std::unique_ptr<Card> card = createCard(mDeck[size_t(mDeckTopPtr)]);
  // The pointer moves on even when the factory made no card.
  ++mDeckTopPtr;
  return card;
}

std::unique_ptr<Card> Deck::getCard(const std::string& name) {
  for (const std::string& entry : mDeck) {
    if (entry != name) continue;
    std::unique_ptr<Card> card = createCard(entry);
    // The entry stays in the list; moving the pointer by one makes getCount and isEmpty count the
    // card as dealt.
    ++mDeckTopPtr;
    return card;
  }
  return nullptr;
}

void Deck::setCardValues(Card& cardObj, const std::string& cardType) {
  cardObj.mIsDeckCard = false;
  // Later matches override earlier ones; only the suit field holds these letters.
  CardSymbols symbol = CardSymbols::None;
  auto has = [&](char c) { return cardType.find(c) != std::string::npos; };
  if (has('s')) symbol = CardSymbols::Spade;
  if (has('d')) symbol = CardSymbols::Diamond;
  if (has('h')) symbol = CardSymbols::Heart;
  if (has('c')) symbol = CardSymbols::Club;
  setCardNumberValue(cardObj, cardType, symbol);
  cardObj.mName = cardObj.toString();
}

void Deck::setCardNumberValue(Card& cardObj, const std::string& cardType, CardSymbols symbol) {
  cardObj.mSymbol = symbol;
  // The strings createDeck builds have nothing after the second comma, so they give 0 here.
  cardObj.mDeck = parseInt(field(cardType, 2));
  const std::string face = field(cardType, 0);
  if (face == "j" || face == "q" || face == "k") {
    int32_t value = face == "j" ? 11 : face == "q" ? 12 : 13;
    // Court cards count 10 but keep their own rank: "q,h," gets value 10 and rank 12.
    cardObj.mValue = 10;
    cardObj.mFaceValue = cardObj.mRank = value;
    cardObj.mFaceCard = FaceCards(value);
  } else if (face == "a") {
    cardObj.mRank = cardObj.mValue = cardObj.mFaceValue = 1;
    cardObj.mFaceCard = FaceCards::Ace;
  } else {
    int32_t n = parseInt(face);
    cardObj.mValue = cardObj.mFaceValue = cardObj.mRank = n;
    cardObj.mFaceCard = FaceCards(n);
  }
}

std::vector<std::string> Deck::ShuffleList(std::vector<std::string>& list) {
  // Draws from the positions still left, which is the same as drawing from
  // the shrinking list, without moving the strings each time.
  std::vector<uint32_t> left(list.size());
  for (size_t i = 0; i < left.size(); ++i) left[i] = uint32_t(i);
  std::vector<uint32_t> order;
  order.reserve(list.size());
  while (!left.empty()) {
    // With three items and draws 1, 1, 0, the positions taken are 1, 2, 0.
    size_t index = size_t(mRandom.index(int(left.size())));
    order.push_back(left[index]);
    left.erase(left.begin() + std::ptrdiff_t(index));
  }
  std::vector<std::string> shuffled;
  shuffled.reserve(list.size());
  // Each position occurs once in the order, so no string is moved from twice.
  for (size_t position : order) shuffled.push_back(std::move(list[position]));
  list.clear();
  return shuffled;
}

}  // namespace rules
