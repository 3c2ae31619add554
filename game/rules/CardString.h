#pragma once
// The card string: face, comma, suit, comma ("10,s,", "j,c,", "a,h,").
#include <string>
#include <string_view>

namespace rules {

// True only for the exact form the game writes: a lower-case face of
// 2-10, j, q, k or a, a suit letter of c, s, h or d, each followed by a comma.
bool isCardString(std::string_view text);

}  // namespace rules
