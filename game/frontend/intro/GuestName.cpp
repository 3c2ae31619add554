/*
 * Cleans and measures the name a guest types and shortens a player's name for the menu.
 * cleanGuestName works byte by byte and keeps only ASCII, while the menu functions accept UTF-8
 * and must not cut inside a character.
 */
#include "frontend/intro/GuestName.h"

namespace game::frontend {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool isKept(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' '; }

}  // namespace

std::string cleanGuestName(std::string_view typed) {
  size_t first = 0, last = typed.size();
  while (first < last && isSpace(typed[first])) ++first;
  while (last > first && isSpace(typed[last - 1])) --last;
  std::string collapsed;
  for (size_t i = first; i < last; ++i) {
    if (!isSpace(typed[i])) {
      collapsed += typed[i];
      continue;
    }
    if (collapsed.empty() || collapsed.back() != ' ') collapsed += ' ';
  }
  std::string kept;
  // Filtering comes after trimming and collapsing, so a removed character can leave its space
  // behind: "- Ann" becomes " Ann".
  for (char c : collapsed)
    if (isKept(c)) kept += c;
  return kept;
}

bool isGuestNameCharacter(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U' ';
}

bool isLongEnoughGuestName(std::string_view cleaned) {
  std::size_t count = 0;
  for (char c : cleaned)
    if (c != ' ' && isGuestNameCharacter(static_cast<unsigned char>(c))) ++count;
  return count >= kMinGuestNameLength;
}

std::string firstCharacters(std::string_view text, std::size_t count) {
  size_t end = 0, seen = 0;
  while (end < text.size()) {
    const bool continuation = (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80;
    if (!continuation) {
      // The stop is tested only where a new character begins, so the last one keeps all its bytes:
      // "aéb" cut to 2 gives the three bytes of "aé".
      if (seen == count) break;
      ++seen;
    }
    ++end;
  }
  return std::string(text.substr(0, end));
}

std::string menuName(std::string_view playerName) {
  size_t start = 0;
  while (start < playerName.size() && isSpace(playerName[start])) ++start;
  size_t end = start;
  while (end < playerName.size() && !isSpace(playerName[end])) ++end;
  return firstCharacters(playerName.substr(start, end - start), kMenuNameLength);
}

std::string menuNameShown(std::string_view playerName) {
  std::string shown = menuName(playerName);
  size_t start = 0;
  while (start < playerName.size() && isSpace(playerName[start])) ++start;
  // What follows the shown part tells whether the word was cut. "Alexandra Smith" shows "Alexandr"
  // and leaves "a Smith", so it gets the ellipsis; "Ann Lee" leaves " Lee" and does not.
  const std::string_view rest = playerName.substr(start + shown.size());
  if (!rest.empty() && !isSpace(rest.front())) shown += "\u2026";
  return shown;
}

}  // namespace game::frontend
