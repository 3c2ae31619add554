/*
 * Keeps the achievement set in memory, applies progress to it and sends it to the backend as one
 * text. Progress calls change an entry, pass it to complete() when the goal is met, and then
 * restart a delayed save. A completed entry is not counted or rewarded again.
 */
#include "services/AchievementsHandler.h"

#include "engine/core/Log.h"
#include "services/BackendManager.h"
#include "services/Game.h"
#include "services/PlayerProfile.h"

namespace game {

void AchievementsHandler::CreateNewAchievementsData() {
  achievementsData = AchievementsData::fromDefinitions(achievements);
  SaveAchievementsData();
}

// A loaded set is taken with the goals saved in it and is not sent back. Only a text without a
// usable set leads to a new one, which is saved.
void AchievementsHandler::LoadAchievementsData(const std::string& json) {
  std::optional<AchievementsData> loaded = AchievementsData::fromJson(json);
  if (!loaded) {
    CreateNewAchievementsData();
    return;
  }
  achievementsData = std::move(loaded);
}

void AchievementsHandler::IncrementAchievement(const std::string& achievementName, int count) {
  if (!Game::isConnectedToInternet()) return;
  // Before a login there is nothing to count on.
  if (!achievementsData) return;
  AchievementData* entry = achievementsData->find(achievementName);
  if (entry == nullptr) {
    engine::log::warning(achievementName + " not found");
    return;
  }
  if (entry->completed) return;
  entry->completedSteps += count;
  // Reaching or passing the goal completes it: counts such as experience
  // points can step over the exact goal.
  if (entry->completedSteps >= entry->stepsToComplete) complete(*entry);
  scheduleSave();
}

void AchievementsHandler::MarkAchievementAsCompleted(const std::string& achievementName) {
  if (!Game::isConnectedToInternet()) return;
  AchievementData* entry = achievementsData ? achievementsData->find(achievementName) : nullptr;
  if (entry != nullptr && !entry->completed) complete(*entry);
  // Scheduled even when nothing changed; without a set the save itself does nothing.
  scheduleSave();
}

// The entry is marked before listeners run, so a progress call made from a listener finds it
// completed and cannot pay twice. Without a definition the entry still completes, but no event is
// raised and no coins are added.
void AchievementsHandler::complete(AchievementData& entry) {
  entry.completedSteps = entry.stepsToComplete;
  entry.completed = true;
  const Achievement* definition = findDefinition(entry.achievementID);
  if (definition == nullptr) return;
  onAchievementComplete.invoke(*definition);
  PlayerProfile::AddCoins(definition->completionReward);
}

void AchievementsHandler::scheduleSave() {
  // Dropping the pending call restarts the wait: changes at 0 and 0.3 seconds give one save at
  // 0.8.
  cancelInvoke(kSaveCall);
  invoke(kSaveCall, kSaveDelay, [this] { SaveAchievementsData(); });
}

void AchievementsHandler::SaveAchievementsData() {
  BackendManager* backend = BackendManager::instance;
  if (backend == nullptr || !backend->loggedInToCurrentSession() || !achievementsData) return;
  std::string text = achievementsData->toJson();
  if (text.empty()) return;
  backend->UpdateUserData(kPlayerDataKey, text, true);
}

const Achievement* AchievementsHandler::findDefinition(const std::string& achievementID) const {
  for (const Achievement& definition : achievements) {
    if (definition.achievementID == achievementID) return &definition;
  }
  return nullptr;
}

// Saves without the delay, so a change from the last half second is not left waiting. A pending
// delayed save is not cancelled.
void AchievementsHandler::onApplicationPause(bool paused) {
  if (paused) SaveAchievementsData();
}

}  // namespace game
