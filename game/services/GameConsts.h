#pragma once
// The match settings the front end writes before a game scene loads, the
// stakes, and the computer opponent's guest names and icons; the card rules'
// constants come with them.
#include <string>
#include <vector>

#include "rules/GameConsts.h"

namespace game {

enum class PlayMode { Offline = 0, Online = 1, PlayWithFriends = 2 };
enum class GameType { NoKnock = 0, Knock = 1 };
enum class PvtTableMode { Create = 0, Join = 1, None = 2 };
enum class GuestType { Male = 0, Female = 1 };

struct GameConsts : rules::GameConsts {
  static inline PlayMode PLAY_MODE = PlayMode::Offline;
  static inline int PLAYER_BET_AMOUNT = 100;
  static inline GameType GAME_TYPE = GameType::Knock;
  static inline PvtTableMode PVT_TABLE_MODE = PvtTableMode::None;
  static inline std::string PVT_ROOM_CODE;

  // Stored in the preferences.
  static int onlineBetAmount();
  static void setOnlineBetAmount(int value);
  static int PWFbetAmount();
  static void setPWFbetAmount(int value);

  // The stake of the next game in `mode`; also stored in PLAYER_BET_AMOUNT.
  static int getMinimumCoinsReqToPlay(PlayMode mode);

  static const std::vector<std::string>& guestNames(GuestType type);
  static std::string getGuestName(GuestType type);
  // The position in the configuration's guest avatars of a random icon of
  // this type, or -1 when no picture carries that number.
  static int getGuestIcon(GuestType type);

  // Back to the start values; for tests.
  static void reset();
};

}  // namespace game
