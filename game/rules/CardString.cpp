/*
 * Checks a card string by position: the first comma fixes where the suit and the end must be.
 */
#include "CardString.h"

#include <array>

namespace rules {

bool isCardString(std::string_view text) {
  static constexpr std::array<std::string_view, 13> faces = {"2", "3",  "4", "5", "6", "7", "8",
                                                             "9", "10", "j", "q", "k", "a"};
  if (text.size() < 4 || text.back() != ',') return false;
  size_t comma = text.find(',');
  // In "10,s," the first comma is at 2 and 2 + 3 is the size, 5.
  if (comma == std::string_view::npos || comma + 3 != text.size()) return false;
  std::string_view face = text.substr(0, comma);
  char suit = text[comma + 1];
  bool knownFace = false;
  for (std::string_view f : faces) knownFace = knownFace || f == face;
  return knownFace && (suit == 'c' || suit == 's' || suit == 'h' || suit == 'd');
}

}  // namespace rules
