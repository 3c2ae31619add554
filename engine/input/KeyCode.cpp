/*
 * Gives each key code a readable name, using its numeric value as an index into a fixed table.
 */
#include "engine/input/KeyCode.h"

#include <iterator>

namespace engine::input {

std::string_view keyName(KeyCode key) {
  // The order must match the enumerators, because lookup is by position: Unknown is 0, A is 24,
  // and Digit0, named "0", is 50. A key inserted in the middle of KeyCode needs its name at the
  // same place here.
  static constexpr std::string_view kNames[] = {"Unknown",  "Escape",    "Back",       "Enter",       "Tab",
                                                "Space",    "Backspace", "Delete",     "Left",        "Right",
                                                "Up",       "Down",      "Home",       "End",         "PageUp",
                                                "PageDown", "LeftShift", "RightShift", "LeftControl", "RightControl",
                                                "LeftAlt",  "RightAlt",  "LeftSuper",  "RightSuper",  "A",
                                                "B",        "C",         "D",          "E",           "F",
                                                "G",        "H",         "I",          "J",           "K",
                                                "L",        "M",         "N",          "O",           "P",
                                                "Q",        "R",         "S",          "T",           "U",
                                                "V",        "W",         "X",          "Y",           "Z",
                                                "0",        "1",         "2",          "3",           "4",
                                                "5",        "6",         "7",          "8",           "9",
                                                "F1",       "F2",        "F3",         "F4",          "F5",
                                                "F6",       "F7",        "F8",         "F9",          "F10",
                                                "F11",      "F12"};
  // Catches a missing or extra name, but not two names that are swapped.
  static_assert(std::size(kNames) == kKeyCodeCount, "a name for every key");
  const auto index = static_cast<std::size_t>(key);
  // Count and any value cast from beyond it give "Unknown". The view points at a string literal,
  // so callers may keep it.
  return index < std::size(kNames) ? kNames[index] : std::string_view{"Unknown"};
}

}  // namespace engine::input
