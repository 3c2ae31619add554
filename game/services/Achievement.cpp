/*
 * Builds the player's achievement progress from the definitions and turns it into JSON text and
 * back. Reading is strict about the outer shape but lenient inside the list, so a caller can tell
 * an unusable text from one with a few bad members. Entries keep their order through the round
 * trip.
 */
#include "services/Achievement.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

namespace game {

namespace {

// Types other than bool and std::string take the int branch, so a further type needs a branch of
// its own.
template <class T>
T memberOr(const nlohmann::json& object, const char* key, T fallback) {
  auto found = object.find(key);
  if (found == object.end()) return fallback;
  if constexpr (std::is_same_v<T, bool>) {
    return found->is_boolean() ? found->get<bool>() : fallback;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return found->is_string() ? found->get<std::string>() : fallback;
  } else {
    // Whole numbers only, and only those an int can hold.
    if (!found->is_number_integer()) return fallback;
    // Read wide first so the range can be tested before narrowing: 3000000000 fits a long long but
    // not an int, and becomes the fallback.
    auto value = found->get<long long>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(value);
  }
}

}  // namespace

AchievementsData AchievementsData::fromDefinitions(const std::vector<Achievement>& definitions) {
  AchievementsData data;
  for (const Achievement& definition : definitions) {
    data.achievements.push_back({definition.achievementID, 0, definition.stepsToComplete, false});
  }
  return data;
}

std::optional<AchievementsData> AchievementsData::fromJson(const std::string& text) {
  // With exceptions off, a text that does not parse gives a discarded value, which is no object,
  // so the next check catches it too.
  nlohmann::json root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!root.is_object()) return std::nullopt;
  auto list = root.find("achievements");
  if (list == root.end() || !list->is_array() || list->empty()) return std::nullopt;
  AchievementsData data;
  for (const nlohmann::json& entry : *list) {
    if (!entry.is_object()) {
      // A default entry holds the place, so the entries after it keep their positions.
      data.achievements.push_back({});
      continue;
    }
    data.achievements.push_back({memberOr<std::string>(entry, "achievementID", ""),
                                 memberOr<int>(entry, "completedSteps", 0), memberOr<int>(entry, "stepsToComplete", 0),
                                 memberOr<bool>(entry, "completed", false)});
  }
  return data;
}

std::string AchievementsData::toJson() const {
  // Members in the order the backend has always stored them.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const AchievementData& entry : achievements) {
    list.push_back({{"achievementID", entry.achievementID},
                    {"completedSteps", entry.completedSteps},
                    {"stepsToComplete", entry.stepsToComplete},
                    {"completed", entry.completed}});
  }
  nlohmann::ordered_json root = nlohmann::ordered_json::object();
  root["achievements"] = std::move(list);
  return root.dump();
}

// Returns the first match. The pointer goes into the vector, so it must not be kept once entries
// are added or the set is replaced.
AchievementData* AchievementsData::find(const std::string& achievementID) {
  for (AchievementData& entry : achievements) {
    if (entry.achievementID == achievementID) return &entry;
  }
  return nullptr;
}

}  // namespace game
