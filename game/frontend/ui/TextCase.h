#pragma once
// Upper case for titles, in every alphabet the texts and players' names come
// in (é to É, ñ to Ñ, œ to Œ, ω to Ω); what has no upper case is kept.
#include <string>
#include <string_view>

namespace game::frontend {

std::string toUpperCase(std::string_view utf8);

}  // namespace game::frontend
