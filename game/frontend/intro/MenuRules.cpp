/*
 * Each function works from its arguments alone and keeps no state, so the menu's decisions can be
 * checked without a scene.
 */
#include "frontend/intro/MenuRules.h"

#include "localization/NumberFormat.h"

namespace game::frontend {

bool shouldAskForRating(int launchCount, bool online, bool didRate, bool askedThisRun) {
  // The lower bound keeps out 0, which also divides by 5. Launch 10 passes, launch 12 does not.
  return launchCount >= 2 && launchCount % 5 == 0 && online && !didRate && !askedThisRun;
}

std::string winPercentText(int gamesPlayed, int gamesWon, localization::Language language) {
  // 3 wins in 8 games give 37.5; the test avoids dividing by zero.
  const double percent = gamesPlayed > 0 ? double(gamesWon) / double(gamesPlayed) * 100.0 : 0.0;
  return localization::formatPercent(percent, 2, language);
}

std::string storePageAddress(const config::GameData& data) {
  return "https://play.google.com/store/apps/details?id=" + data.bundleIdentifier;
}

std::string developerPageAddress(const config::GameData& data) {
  const char* page = data.baseGoogleLink == 1 ? "developer" : "dev";
  return std::string("https://play.google.com/store/apps/") + page + "?id=" + data.androidDeveloperID;
}

}  // namespace game::frontend
