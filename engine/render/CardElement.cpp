/*
 * Turns a card picture into the names it goes by: several guesses for finding it in a deck, and
 * one fixed name of our own. Both build on the same suit names.
 */
#include "engine/render/CardElement.h"

#include <array>

namespace engine::render {

namespace {

// The names stand in the order of the Suit enum, whose value is the index.
const char* suitName(Suit suit) {
  static constexpr std::array<const char*, 4> kNames{"club", "diamond", "heart", "spade"};
  return kNames[static_cast<std::size_t>(suit)];
}

// Names a deck may give a rank besides its number.
std::vector<std::string> rankNames(int rank) {
  std::vector<std::string> names;
  // The first name is tried first: the ace of clubs gives club_1, 1_club, club_ace, ace_club,
  // while a king starts with spade_king before spade_13.
  switch (rank) {
    case 1: names = {"1", "ace"}; break;
    case 11: names = {"jack", "11"}; break;
    case 12: names = {"queen", "12"}; break;
    case 13: names = {"king", "13"}; break;
    default: names = {std::to_string(rank)}; break;
  }
  return names;
}

}  // namespace

std::vector<std::string> elementIdCandidates(const CardElement& element) {
  if (element.back) return {"back", "card_back", "cardback", "back_1"};
  std::vector<std::string> ids;
  const std::string suit = suitName(element.suit);
  for (const std::string& rank : rankNames(element.rank)) {
    ids.push_back(suit + "_" + rank);
    ids.push_back(rank + "_" + suit);
  }
  return ids;
}

// Uses the number for court cards too, so each face has exactly one name.
std::string elementName(const CardElement& element) {
  if (element.back) return "back";
  return std::string(suitName(element.suit)) + "_" + std::to_string(element.rank);
}

std::vector<CardElement> allCardElements() {
  std::vector<CardElement> elements;
  for (int suit = 0; suit < 4; ++suit) {
    for (int rank = 1; rank <= 13; ++rank) elements.push_back(CardElement::face(static_cast<Suit>(suit), rank));
  }
  elements.push_back(CardElement::backSide());
  return elements;
}

}  // namespace engine::render
