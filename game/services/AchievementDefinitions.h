#pragma once
// The achievement definitions the game ships, read from a JSON file:
//   {"achievements":[{"achievementID":"play1game","achievementTitle":"First Deal",
//                     "stepsToComplete":1,"completionReward":100,"icon":"play"}, ...]}
// Identifiers are unique and not empty, goals at least 1, rewards not negative.
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "services/Achievement.h"

namespace game {

// Names the file and the fault.
class AchievementsFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::vector<Achievement> loadAchievementDefinitions(const std::filesystem::path& file);
// The definitions file of the game's assets.
std::filesystem::path shippedAchievementsFile();

}  // namespace game
