#pragma once
// The small decisions of the main menu, as plain functions: when to ask for
// a rating, how the win rate reads, which store pages the links open.
#include <string>

#include "frontend/config/GameData.h"
#include "localization/Language.h"

namespace game::frontend {

// Launch counts 5, 10, 15 ... ask once per run, while online and not rated.
bool shouldAskForRating(int launchCount, bool online, bool didRate, bool askedThisRun);

// Games won / games played × 100 with two decimals and the percent sign, as
// the language writes them ("12.50%", "12,50 %"); 0 with no games played.
std::string winPercentText(int gamesPlayed, int gamesWon, localization::Language language);

// The game's page in the application store.
std::string storePageAddress(const config::GameData& data);
// The developer's page in the application store (baseGoogleLink 0 "dev", 1 "developer").
std::string developerPageAddress(const config::GameData& data);

}  // namespace game::frontend
