#pragma once
// The rules for the name a guest types, and the short form the main menu
// shows.
#include <cstddef>
#include <string>
#include <string_view>

namespace game::frontend {

inline constexpr std::size_t kMinGuestNameLength = 3;
inline constexpr std::size_t kMenuNameLength = 8;

// Trimmed, each run of white space made one space, then everything but ASCII
// letters, digits and spaces removed (so "Ann - Lee" keeps two spaces).
std::string cleanGuestName(std::string_view typed);

// The first word of the name, cut to kMenuNameLength characters.
std::string menuName(std::string_view playerName);

// At most `count` characters (UTF-8 code points) of the text.
std::string firstCharacters(std::string_view text, std::size_t count);

}  // namespace game::frontend
