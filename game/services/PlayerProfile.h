#pragma once
// The profile the game reads and writes. Each access decides where the value
// lives: in memory, kept in step with the backend, when the build is online,
// the device can reach the internet and the player logged in during this
// run; otherwise in the local store.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "services/Currency.h"

namespace game {

// A picture as the profile hands it on: a file path or downloaded bytes.
struct ProfileImage {
  std::string path;
  std::string bytes;
  bool empty() const { return path.empty() && bytes.empty(); }
};

class PlayerProfile {
 public:
  static inline std::string backendID;

  static inline engine::Event<const std::string&> onPlayerNameUpdatedEvent;
  static inline engine::Event<int> onPlayerXPModifiedEvent;
  static inline engine::Event<const ProfileImage&> onPlayerFBImageUpdatedEvent;

  // True when values come from memory rather than the local store.
  static bool usesOnlineSource();

  static std::string playerName();
  static void setPlayerName(const std::string& value);
  static int playerXP();
  // Never below 0.
  static void setPlayerXP(int value);
  static int gamesPlayed();
  static void setGamesPlayed(int value);
  static int gamesWon();
  static void setGamesWon(int value);
  static int totalCoins();
  static const ProfileImage& facebookProfilePic() { return _facebookProfilePic; }
  static void setFacebookProfilePic(const ProfileImage& picture);

  static Currency* currency() { return _currency.get(); }
  static void InitCurrency(int initialBalance);
  static void AddCoins(int amount);
  static void SubtractCoins(int amount);
  static void UpdatePlayerXP(int amount, bool increase);

  // Back to the start values; for tests.
  static void reset();

 private:
  static inline std::unique_ptr<Currency> _currency;
  static inline std::string _playerName = "Player";
  static inline int _xp = 0;
  static inline int _gamesPlayed = 0;
  static inline int _gamesWon = 0;
  static inline ProfileImage _facebookProfilePic;
};

}  // namespace game
