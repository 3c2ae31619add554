#pragma once
// Upper case for the game's six languages: ASCII and the accented Latin
// letters (é to É, ñ to Ñ, œ to Œ); everything else is kept as it is.
#include <string>
#include <string_view>

namespace game::frontend {

std::string toUpperCase(std::string_view utf8);

}  // namespace game::frontend
