/*
 * Supplies the stake of the coming game and a random identity for the computer opponent. Stakes
 * for the two online modes live in the preferences, and asking for a mode's stake also makes it
 * the current one. Guest names and icons are drawn with the shared random generator, separately
 * for each guest type.
 */
#include "services/GameConsts.h"

#include "engine/core/Random.h"
#include "services/PlayerPreference.h"
#include "services/ServiceHooks.h"

namespace game {

int GameConsts::onlineBetAmount() { return PlayerPreference::onlineBetAmount(); }
void GameConsts::setOnlineBetAmount(int value) { PlayerPreference::setOnlineBetAmount(value); }
int GameConsts::PWFbetAmount() { return PlayerPreference::PWFbetAmount(); }
void GameConsts::setPWFbetAmount(int value) { PlayerPreference::setPWFbetAmount(value); }

// Not a plain query: asking about another mode just to show its stake also replaces
// PLAYER_BET_AMOUNT.
int GameConsts::getMinimumCoinsReqToPlay(PlayMode mode) {
  switch (mode) {
    case PlayMode::Online: PLAYER_BET_AMOUNT = onlineBetAmount(); break;
    case PlayMode::PlayWithFriends: PLAYER_BET_AMOUNT = PWFbetAmount(); break;
    case PlayMode::Offline: PLAYER_BET_AMOUNT = 100; break;
  }
  return PLAYER_BET_AMOUNT;
}

const std::vector<std::string>& GameConsts::guestNames(GuestType type) {
  static const std::vector<std::string> male = {"Jacob",   "Ethan",  "Harper", "Liam",  "Henry",
                                                "Samuel",  "Carter", "Luke",   "Levi",  "Ezra",
                                                "Brayden", "Jose",   "Parker", "Gavin", "Bentley"};
  static const std::vector<std::string> female = {"Ava",   "Sophia",  "Evelyn", "Aria", "Chloe",
                                                  "Riley", "Nora",    "Lily",   "Luna", "Stella",
                                                  "Lucy",  "Aaliyah", "Maya",   "Cora", "Ruby"};
  return type == GuestType::Male ? male : female;
}

std::string GameConsts::getGuestName(GuestType type) {
  const std::vector<std::string>& names = guestNames(type);
  // Relies on range leaving out its upper bound: 15 names need an index from 0 to 14.
  return names[size_t(engine::Random::shared().range(0, int(names.size())))];
}

int GameConsts::getGuestIcon(GuestType type) {
  int first = type == GuestType::Male ? 9 : 1;
  int icon = engine::Random::shared().range(first, first + 7);
  std::vector<std::string> names = ServiceHooks::get().guestAvatarNames();
  // Avatar names are compared as text with the drawn number, and the position is returned, not the
  // number. If 9 is drawn and "9" is the third name, the result is 2.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == std::to_string(icon)) return int(i);
  return -1;
}

// The stored stakes stay as they are, since they belong to the preferences.
void GameConsts::reset() {
  PLAY_MODE = PlayMode::Offline;
  PLAYER_BET_AMOUNT = 100;
  GAME_TYPE = GameType::Knock;
  PVT_TABLE_MODE = PvtTableMode::None;
  PVT_ROOM_CODE.clear();
}

}  // namespace game
