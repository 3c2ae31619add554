#pragma once
// Counts the player's progress on the achievements, pays each one's reward
// on completion and keeps the backend's copy up to date.
//
// The saved set exists from a backend login on (created, or loaded from the
// player data "achievements"); before that, and whenever the device cannot
// reach the internet, progress is not counted at all. Changes are saved half
// a second after the last of a burst, and at once when the application is
// paused; a save only reaches the backend while a player is logged in.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "services/Achievement.h"

namespace game {

class AchievementsHandler : public engine::Component {
 public:
  static constexpr double kSaveDelay = 0.5;
  static constexpr const char* kSaveCall = "SaveAchievementsData";
  static constexpr const char* kPlayerDataKey = "achievements";

  static inline engine::Event<const Achievement&> onAchievementComplete;

  explicit AchievementsHandler(std::vector<Achievement> definitions = {}) : achievements(std::move(definitions)) {}

  // The definitions, in display order.
  std::vector<Achievement> achievements;
  // The saved set; empty before a login.
  std::optional<AchievementsData> achievementsData;

  // A fresh set from the definitions, saved at once.
  void CreateNewAchievementsData();
  // The set the text holds when its list has entries, else a fresh set.
  void LoadAchievementsData(const std::string& json);

  void IncrementAchievement(const std::string& achievementName, int count);
  void MarkAchievementAsCompleted(const std::string& achievementName);
  void SaveAchievementsData();

  const Achievement* findDefinition(const std::string& achievementID) const;

 protected:
  void onApplicationPause(bool paused) override;

 private:
  void complete(AchievementData& entry);
  void scheduleSave();
};

}  // namespace game
