#include "frontend/intro/MenuRules.h"

#include <cstdio>

namespace game::frontend {

bool shouldAskForRating(int launchCount, bool online, bool didRate, bool askedThisRun) {
  return launchCount >= 2 && launchCount % 5 == 0 && online && !didRate && !askedThisRun;
}

std::string winPercentText(int gamesPlayed, int gamesWon) {
  const double percent = gamesPlayed > 0 ? double(gamesWon) / double(gamesPlayed) * 100.0 : 0.0;
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%%", percent);
  return text;
}

std::string storePageAddress(const config::GameData& data) {
  return "https://play.google.com/store/apps/details?id=" + data.bundleIdentifier;
}

std::string developerPageAddress(const config::GameData& data) {
  const char* page = data.baseGoogleLink == 1 ? "developer" : "dev";
  return std::string("https://play.google.com/store/apps/") + page + "?id=" + data.androidDeveloperID;
}

}  // namespace game::frontend
