#pragma once
// Achievements: the game's definitions (what a player can earn) and the
// player's progress on them, which the backend keeps as one JSON text:
//   {"achievements":[{"achievementID":"play1game","completedSteps":0,
//                     "stepsToComplete":1,"completed":false}, ...]}
#include <optional>
#include <string>
#include <vector>

namespace game {

// One achievement the game offers; configuration, not player data.
struct Achievement {
  std::string achievementID;
  std::string achievementTitle;
  int stepsToComplete = 1;
  int completionReward = 0;
  // The name of its picture; the achievements window maps it to a file.
  std::string icon;
};

// The player's progress on one achievement.
struct AchievementData {
  std::string achievementID;
  int completedSteps = 0;
  int stepsToComplete = 0;
  bool completed = false;

  bool operator==(const AchievementData&) const = default;
};

// The saved set, in the order it was created.
struct AchievementsData {
  std::vector<AchievementData> achievements;

  // A fresh set: one open entry per definition, in definition order.
  static AchievementsData fromDefinitions(const std::vector<Achievement>& definitions);
  // The set the text holds, or nothing when the text is not JSON or its
  // "achievements" is not an array with at least one element. Entries are
  // taken as they are; a member that is missing or of the wrong type reads
  // as 0, false or "".
  static std::optional<AchievementsData> fromJson(const std::string& text);
  std::string toJson() const;

  AchievementData* find(const std::string& achievementID);
};

}  // namespace game
