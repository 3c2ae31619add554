#pragma once
// The device-local preferences and profile copies, one key each in the
// engine's key-value store. Booleans are stored as 1 and 0; enumerations as
// the text of the member's name. Each change is written to disk as it is made.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "rules/ExpertPlayer.h"

namespace engine {
class KeyValueStore;
}

namespace game {

enum class LoginType { None = 0, Facebook = 1, Guest = 2 };

class PlayerPreference : public engine::Component {
 public:
  // The store every preference reads and writes; set once at start-up.
  static void setStore(engine::KeyValueStore* store);
  static engine::KeyValueStore* store();

  static inline engine::Event<int, int> OnPlayerOfflineCoinsUpdatedEvent;

  static std::string playerName();
  static void setPlayerName(const std::string& value);
  static int avatarIndex();
  static void setAvatarIndex(int value);
  static int coins();
  // Stores the value as given; tells listeners unless an online login of this
  // run owns the balance.
  static void setCoins(int value);
  static int playerXP();
  static void setPlayerXP(int value);
  static int gamesPlayed();
  static void setGamesPlayed(int value);
  static int gamesWon();
  static void setGamesWon(int value);
  static int launchCount();
  static void setLaunchCount(int value);
  // The player has sorted a hand once: taken cards then join their melds.
  static bool sortedHand();
  static void setSortedHand(bool value);
  static bool didRate();
  static void setDidRate(bool value);
  static bool defaultLangSelected();
  static void setDefaultLangSelected(bool value);
  static std::string defaultSelectedLangCode();
  static void setDefaultSelectedLangCode(const std::string& value);
  static bool isSFXEnabled();
  static void setIsSFXEnabled(bool value);
  static bool isMusicEnabled();
  static void setIsMusicEnabled(bool value);
  static bool isLoggedIn();
  static void setIsLoggedIn(bool value);
  static LoginType loginType();
  static void setLoginType(LoginType value);
  static int onlineBetAmount();
  static void setOnlineBetAmount(int value);
  static int PWFbetAmount();
  static void setPWFbetAmount(int value);
  // The computer opponent of offline games, stored as "Classic" or "Expert";
  // Classic until the player chooses.
  static rules::ComputerLevel computerLevel();
  static void setComputerLevel(rules::ComputerLevel value);

  // A fresh installation starts with 1000 coins and both sound switches on.
  static void SetupGamePreferenceOnFirstLaunch();
  static void save();

 protected:
  void awake() override { SetupGamePreferenceOnFirstLaunch(); }
  void onApplicationPause(bool paused) override {
    if (paused) save();
  }
  void onApplicationQuit() override { save(); }
};

}  // namespace game
