#pragma once
// Static application state: reachability, the player's level, the state of
// the interface and the localized texts.
#include <filesystem>
#include <string>

#include "engine/core/Event.h"
#include "localization/LKeys.h"
#include "services/UIStates.h"

namespace engine {
class Reachability;
}

namespace localization {
class LocalizationTable;
}

namespace game {

class Game {
 public:
  static void setReachability(const engine::Reachability* reachability);
  // Anything but "not reachable"; without a reachability service, not reachable.
  static bool isConnectedToInternet();

  // Every skin lookup uses skin 0.
  static inline bool useGameSkinCleaner = false;
  // Styled widgets apply their style again whenever asked while the game runs.
  static inline bool modifyUIWhilePlaying = false;

  static inline int curLevel = 0;
  static inline int prevLevel = 0;  // 0: not yet known
  static inline float normalizedXP = 0.0f;

  // The first point of level n: going from L to L+1 costs 50 + 25 L points.
  static long long levelStart(int level) { return 25LL * level * (level + 3) / 2; }
  static int FindMyLevel(int xp, int& levelMin, int& nextLevelMax);

  template <class Callback>
  static void GetPlayerLevel(Callback callback);
  static void GetPlayerLevel();

  // --- the interface
  // The screen shown last (set once it has finished appearing) and the one before.
  static inline UIScreens uiScreen = UIScreens::SplashScreen;
  static inline UIScreens prevUIScreen = UIScreens::SplashScreen;
  // A screen or window transition is running; one flag for all of them, so a
  // request made meanwhile is dropped.
  static inline bool tweeningUI = false;
  static inline engine::Event<UIScreens> onUIStateChangedEvent;
  static void SetUIState(UIScreens state);

  // --- localized texts
  // The process's table; empty (texts show their key names) until loaded.
  static localization::LocalizationTable& localizationTable();
  // Loads the table file once per process; a file that cannot be loaded is
  // reported on standard error and leaves the texts as they were.
  static bool InitLocalization();
  static void setLocalizationFile(std::filesystem::path file);
  static std::string GetLocTxt(localization::LKeys key);

  // Back to the start values; for tests.
  static void reset();

  // From the backend's title data: "relaygameversion" and "adnetpriority";
  // -1 until a login delivered them, 0 for a value that is not a number.
  static inline int relayRemoteGameVersion = -1;
  static inline int adnetPriority = -1;

  // The configuration stores its advertising unit identifiers enciphered.
  static inline bool didEncryptAdIDs = false;
  // An identifier as the ad networks take it: unchanged when empty or when
  // stored plainly; otherwise deciphered (ads/AdIdCipher.h). One that cannot
  // be deciphered comes back empty, which disables its unit, with one log line.
  static std::string DecryptAdID(const std::string& id);

  // The free-coins notification was scheduled / the launch was checked for it, in this process.
  static inline bool didInitializeNotification = false;
  static inline bool didCheckForNotification = false;

 private:
  // Returns didLevelup.
  static bool computeLevel();
};

template <class Callback>
void Game::GetPlayerLevel(Callback callback) {
  bool didLevelup = computeLevel();
  callback(curLevel, normalizedXP, didLevelup);
}

}  // namespace game
