/*
 * Loads the achievement definitions and stops with an AchievementsFileError at the first fault, so
 * a caller gets a full, valid list or none. The file is parsed whole, its outer shape is checked,
 * and each entry is then read field by field through a small reader that puts the entry's place in
 * front of every message.
 */
#include "services/AchievementDefinitions.h"

#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

namespace game {

namespace {

// Keeps a reference to the JSON object, not a copy, so a reader must not outlive the entry it was
// made for.
class DefinitionReader {
 public:
  DefinitionReader(const nlohmann::json& object, std::string where) : mObject(object), mWhere(std::move(where)) {}

  std::string text(const char* key, bool allowEmpty) const {
    const nlohmann::json& value = at(key);
    if (!value.is_string()) fail(key, "must be a text");
    std::string result = value.get<std::string>();
    if (!allowEmpty && result.empty()) fail(key, "must not be empty");
    return result;
  }

  int integer(const char* key, int minimum) const {
    const nlohmann::json& value = at(key);
    // The value is compared as a long long, so with a minimum of 1 both 0 and 3000000000 are
    // refused before the narrowing to int below.
    if (!value.is_number_integer() || value.get<long long>() < minimum || value.get<long long>() > INT_MAX) {
      fail(key, "must be a whole number of at least " + std::to_string(minimum));
    }
    return value.get<int>();
  }

 private:
  const nlohmann::json& at(const char* key) const {
    auto found = mObject.find(key);
    if (found == mObject.end()) fail(key, "is missing");
    return *found;
  }

  [[noreturn]] void fail(const char* key, const std::string& problem) const {
    throw AchievementsFileError(mWhere + ": field \"" + key + "\" " + problem);
  }

  const nlohmann::json& mObject;
  std::string mWhere;
};

nlohmann::json readJson(const std::filesystem::path& file) {
  // Binary mode leaves line ends untouched, so the byte position in the parse error matches the
  // file.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AchievementsFileError(file.string() + ": cannot be read");
  std::stringstream content;
  content << in.rdbuf();
  try {
    return nlohmann::json::parse(content.str());
  } catch (const nlohmann::json::parse_error& error) {
    throw AchievementsFileError(file.string() + ": not valid JSON at byte " + std::to_string(error.byte));
  }
}

}  // namespace

std::vector<Achievement> loadAchievementDefinitions(const std::filesystem::path& file) {
  const nlohmann::json root = readJson(file);
  const std::string name = file.string();
  // The order matters: root is const, and operator[] on a const object needs the key to exist,
  // which contains() has just proved.
  if (!root.is_object() || !root.contains("achievements") || !root["achievements"].is_array()) {
    throw AchievementsFileError(name + ": expected an object whose \"achievements\" is a list");
  }
  std::vector<Achievement> definitions;
  std::set<std::string> seen;
  for (const nlohmann::json& entry : root["achievements"]) {
    // Each earlier entry was either added or ended the load, so the size plus one is this entry's
    // position counted from 1.
    std::string where = name + ": achievement " + std::to_string(definitions.size() + 1);
    if (!entry.is_object()) throw AchievementsFileError(where + ": expected an object");
    DefinitionReader read(entry, where);
    Achievement definition;
    definition.achievementID = read.text("achievementID", false);
    where += " (\"" + definition.achievementID + "\")";
    // The first reader copied the shorter prefix. This one also carries the identifier, so later
    // messages read like: achievement 2 ("play1game"): field "icon" is missing.
    DefinitionReader named(entry, where);
    // insert() reports false in second when the identifier is already in the set.
    if (!seen.insert(definition.achievementID).second) {
      throw AchievementsFileError(where + ": the identifier appears more than once");
    }
    definition.achievementTitle = named.text("achievementTitle", false);
    definition.stepsToComplete = named.integer("stepsToComplete", 1);
    definition.completionReward = named.integer("completionReward", 0);
    definition.icon = named.text("icon", true);
    definitions.push_back(std::move(definition));
  }
  return definitions;
}

std::filesystem::path shippedAchievementsFile() {
  return std::filesystem::path(GINRUMMY_SOURCE_ASSET_DIR) / "config" / "achievements.json";
}

}  // namespace game
