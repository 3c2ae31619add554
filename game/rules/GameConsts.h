#pragma once
// Card enumerations and the fixed numbers of the game's rules.
#include <cstdint>

namespace rules {

enum class CardSymbols : int32_t { Diamond = 0, Club = 1, Heart = 2, Spade = 3, None = 4 };

enum class FaceCards : int32_t {
  Ace = 1,
  Two,
  Three,
  Four,
  Five,
  Six,
  Seven,
  Eight,
  Nine,
  Ten,
  Jack,
  Queen,
  King,
  None = 15
};

struct GameConsts {
  // Where a drawn card came from; travels with the draw message.
  static constexpr int32_t CARD_FROM_DECK = 1;
  static constexpr int32_t CARD_FROM_DISCARD_PILE = 2;

  static constexpr int32_t NUM_OF_PLAYERS = 2;
  static constexpr int32_t NUM_OF_CARDS = 10;  // dealt to each seat
  static constexpr int32_t MATCH_POINT = 100;  // game total that ends a game
  static constexpr int32_t KNOCK_LIMIT = 10;   // largest deadwood one may knock with
  static constexpr int32_t GIN_BONUS = 25;
  static constexpr int32_t UNDERCUT_BONUS = 25;
  static constexpr int32_t BIG_GIN_BONUS = 31;
};

}  // namespace rules
