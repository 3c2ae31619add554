/*
 * Process-wide game state: the player's level, the current screen, the text table and the link to
 * network reachability. InitLocalization has to succeed before GetLocTxt can serve the file's
 * texts, as looking up a text does not load it. Levels are derived from the profile's XP on
 * request, and computeLevel remembers the last level to detect a rise.
 */
#include "services/Game.h"

#include <algorithm>
#include <iostream>
#include <limits>

#include "engine/platform/Reachability.h"
#include "localization/LocalizationTable.h"
#include "services/PlayerProfile.h"

namespace game {

namespace {
// Borrowed, so the owner must keep it alive while set; null counts as offline.
const engine::Reachability* gReachability = nullptr;

struct LocalizationState {
  localization::LocalizationTable table;
  std::filesystem::path file = GINRUMMY_LOCALIZATION_TABLE;
  bool loaded = false;
};

LocalizationState& localizationState() {
  static LocalizationState state;
  return state;
}
}  // namespace

void Game::setReachability(const engine::Reachability* reachability) { gReachability = reachability; }

bool Game::isConnectedToInternet() { return gReachability && gReachability->isReachable(); }

int Game::FindMyLevel(int xp, int& levelMin, int& nextLevelMax) {
  // Climbs while the next level's start is within `xp`. If levels 0, 1 and 2 started at 0, 100 and
  // 250, 120 XP would give level 1 with bounds 100 and 250.
  int level = 0;
  while (levelStart(level + 1) <= xp) ++level;
  levelMin = int(levelStart(level));
  // Past the last representable level the bound stays at the largest int.
  nextLevelMax = int(std::min<long long>(levelStart(level + 1), std::numeric_limits<int>::max()));
  return level;
}

bool Game::computeLevel() {
  int xp = PlayerProfile::playerXP();
  int levelMin = 0, nextLevelMax = 0;
  curLevel = FindMyLevel(xp, levelMin, nextLevelMax);
  // Zero means no level seen yet; adopting the current one keeps the first computation from
  // reporting a level-up.
  if (prevLevel == 0) prevLevel = curLevel;
  bool didLevelup = false;
  if (prevLevel < curLevel) {
    didLevelup = true;
    prevLevel = curLevel;
  }
  normalizedXP = float(xp - levelMin) / float(nextLevelMax - levelMin);
  return didLevelup;
}

// Also advances prevLevel, so a rise noticed here is not reported by a later computeLevel.
void Game::GetPlayerLevel() { computeLevel(); }

void Game::SetUIState(UIScreens state) {
  prevUIScreen = uiScreen;
  uiScreen = state;
  // Raised last, so listeners already see both screens updated.
  onUIStateChangedEvent.invoke(state);
}

localization::LocalizationTable& Game::localizationTable() { return localizationState().table; }

bool Game::InitLocalization() {
  LocalizationState& state = localizationState();
  if (state.loaded) return true;
  if (auto error = state.table.loadFile(state.file)) {
    std::cerr << error->message() << "\n";
    // `loaded` stays false, so a later call tries again.
    return false;
  }
  state.loaded = true;
  return true;
}

void Game::setLocalizationFile(std::filesystem::path file) {
  localizationState().file = std::move(file);
  // The old texts remain until InitLocalization runs again.
  localizationState().loaded = false;
}

std::string Game::GetLocTxt(localization::LKeys key) { return localizationTable().text(key); }

void Game::reset() {
  useGameSkinCleaner = modifyUIWhilePlaying = false;
  didInitializeNotification = didCheckForNotification = false;
  curLevel = prevLevel = 0;
  normalizedXP = 0.0f;
  uiScreen = prevUIScreen = UIScreens::SplashScreen;
  tweeningUI = false;
  relayRemoteGameVersion = adnetPriority = -1;
  onUIStateChangedEvent.clear();
  localizationTable().setLanguage(localization::DEFAULT_LANGUAGE);
}

}  // namespace game
