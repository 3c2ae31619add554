/*
 * Builds a WheelDefinition from JSON and stops at the first fault with a WheelFileError.
 * loadWheelDefinition reads the file and passes its text and path to parseWheelDefinition, which
 * checks the root, the sectors, the cost and the wait in that order. Helpers do the field checks
 * and throw through fail, so a definition is returned only when complete. The switches for paid
 * and free turns are not read from the JSON and keep their defaults.
 */
#include "frontend/wheel/WheelDefinitionFile.h"

#include <climits>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace game::wheel {
namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::string& where, const std::string& field, const std::string& problem) {
  throw WheelFileError(where + ": " + field + ": " + problem);
}

int wholeNumber(const json& object, const char* key, const std::string& where, const std::string& path, int least) {
  // The path brings its own dot, so "sectors[2]." and "coins" make "sectors[2].coins" in the
  // message.
  const std::string field = path + key;
  if (!object.contains(key)) fail(where, field, "missing");
  const json& value = object[key];
  // A number written as 3.0 is a floating-point value to the parser and is refused.
  if (!value.is_number_integer()) fail(where, field, "must be a whole number");
  const auto number = value.get<long long>();
  // The range is checked in the wider type, before the cast to int could change the value.
  if (number < least || number > INT_MAX) fail(where, field, "must be a whole number from " + std::to_string(least));
  return static_cast<int>(number);
}

rules::Color colour(const json& object, const std::string& where, const std::string& field) {
  if (!object.contains("color") || !object["color"].is_string()) fail(where, field, "missing or not text");
  const std::string text = object["color"].get<std::string>();
  unsigned r = 0, g = 0, b = 0;
  int consumed = 0;
  // The %n count catches a short last pair: "#12345G" yields three values but uses only six
  // characters.
  if (text.size() != 7 || std::sscanf(text.c_str(), "#%2x%2x%2x%n", &r, &g, &b, &consumed) != 3 || consumed != 7)
    fail(where, field, "'" + text + "' is not #RRGGBB");
  return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255};
}

std::vector<FortuneWheelSector> sectors(const json& root, const std::string& where) {
  if (!root.contains("sectors") || !root["sectors"].is_array()) fail(where, "sectors", "missing or not a list");
  const json& list = root["sectors"];
  const int count = static_cast<int>(list.size());
  // Equal whole-degree slices, so every sector's stopping angle is exact.
  if (count < 2 || 360 % count != 0) fail(where, "sectors", "need a count of at least 2 that divides 360");
  std::vector<FortuneWheelSector> result;
  long long total = 0;
  for (int i = 0; i < count; ++i) {
    const std::string path = "sectors[" + std::to_string(i) + "].";
    const json& entry = list[static_cast<std::size_t>(i)];
    // The trailing dot is cut off, so the message names the entry itself, such as "sectors[3]".
    if (!entry.is_object()) fail(where, path.substr(0, path.size() - 1), "not an object");
    FortuneWheelSector sector;
    sector.RewardValue = wholeNumber(entry, "coins", where, path, 1);
    // The draw runs from 1 to the total weight less one, so the last
    // sector's first unit of weight is never drawn: it needs two to be won.
    sector.Probability = wholeNumber(entry, "weight", where, path, i + 1 == count ? 2 : 1);
    sector.color = colour(entry, where, path + "color");
    total += sector.Probability;
    result.push_back(sector);
  }
  // Summed as long long because totalWeight later adds the same weights in an int, which must not
  // overflow.
  if (total > INT_MAX) fail(where, "sectors", "the weights add up to more than a whole number holds");
  return result;
}

}  // namespace

WheelDefinition parseWheelDefinition(const std::string& text, const std::string& where) {
  // With exceptions turned off, a syntax error gives a discarded value, which becomes a
  // WheelFileError like the other faults.
  const json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) throw WheelFileError(where + ": not valid JSON");
  if (!root.is_object()) throw WheelFileError(where + ": not a JSON object");
  WheelDefinition wheel;
  wheel.Sectors = sectors(root, where);
  // Zero is allowed and makes a paid turn cost nothing.
  if (root.contains("turnCost")) wheel.TurnCost = wholeNumber(root, "turnCost", where, "", 0);
  if (root.contains("freeTurnWait")) {
    const json& wait = root["freeTurnWait"];
    if (!wait.is_object()) fail(where, "freeTurnWait", "not an object");
    // Once the wait is given, all three fields are required; a missing one does not fall back to
    // its default.
    wheel.TimerMaxHours = wholeNumber(wait, "hours", where, "freeTurnWait.", 0);
    wheel.TimerMaxMinutes = wholeNumber(wait, "minutes", where, "freeTurnWait.", 0);
    wheel.TimerMaxSeconds = wholeNumber(wait, "seconds", where, "freeTurnWait.", 0);
  }
  return wheel;
}

WheelDefinition loadWheelDefinition(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw WheelFileError(file.string() + ": cannot be read");
  std::ostringstream content;
  // An empty file gives empty text, which the parser then refuses as invalid JSON.
  content << in.rdbuf();
  return parseWheelDefinition(content.str(), file.string());
}

std::filesystem::path defaultWheelFile() {
  // The directory is a macro, so the path is fixed when the program is built.
  return std::filesystem::path(GINRUMMY_SOURCE_ASSET_DIR) / "config" / "wheel.json";
}

}  // namespace game::wheel
