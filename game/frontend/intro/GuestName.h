#pragma once
// The rules for the name a guest types, and the short form the main menu
// shows.
#include <cstddef>
#include <string>
#include <string_view>

namespace game::frontend {

inline constexpr std::size_t kMinGuestNameLength = 3;
// The name field takes no more characters than this.
inline constexpr std::size_t kMaxGuestNameLength = 16;
inline constexpr std::size_t kMenuNameLength = 8;

// Trimmed, each run of white space made one space, then everything but ASCII
// letters, digits and spaces removed (so "Ann - Lee" keeps two spaces).
std::string cleanGuestName(std::string_view typed);

// What the name field takes as it is typed: the characters a cleaned name
// keeps (ASCII letters, digits, the space). The rest is refused at the key,
// with a word to the player, instead of vanishing at submission.
bool isGuestNameCharacter(char32_t c);

// A cleaned name is long enough with kMinGuestNameLength letters or digits;
// its spaces do not count.
bool isLongEnoughGuestName(std::string_view cleaned);

// The first word of the name, cut to kMenuNameLength characters.
std::string menuName(std::string_view playerName);
// The same for the menu's label, with an ellipsis when the word was cut.
std::string menuNameShown(std::string_view playerName);

// At most `count` characters (UTF-8 code points) of the text.
std::string firstCharacters(std::string_view text, std::size_t count);

}  // namespace game::frontend
