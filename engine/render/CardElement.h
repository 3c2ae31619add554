#pragma once

#include <string>
#include <vector>

// One picture of a card deck: a face (suit and rank, ace = 1, king = 13) or
// the back. The engine knows decks only as pictures; what a card means is the
// game's business.

namespace engine::render {

enum class Suit { Club, Diamond, Heart, Spade };

struct CardElement {
  bool back = false;
  Suit suit = Suit::Club;
  int rank = 1;

  static CardElement face(Suit suit, int rank) { return {false, suit, rank}; }
  static CardElement backSide() { return {true, Suit::Club, 0}; }

  bool isValid() const { return back || (rank >= 1 && rank <= 13); }
  friend bool operator==(const CardElement&, const CardElement&) = default;
};

// The element ids decks use for it, in the order they are tried:
// "club_king", "king_club", "club_13", "1_club", "back", "card_back", ...
std::vector<std::string> elementIdCandidates(const CardElement& element);

// A stable file-name-safe name: "club_1" … "spade_13", "back".
std::string elementName(const CardElement& element);

// The 52 faces then the back.
std::vector<CardElement> allCardElements();

}  // namespace engine::render
