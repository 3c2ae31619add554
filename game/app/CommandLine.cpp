#include "app/CommandLine.h"

#include <charconv>

#include "engine/app/OptionReader.h"

namespace ginapp {

namespace {

template <class T>
bool parseNumber(const std::string& text, T& out, T min, T max) {
  T value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return false;
  if (value < min || value > max) return false;
  out = value;
  return true;
}

}  // namespace

ParsedGameOptions parseGameOptions(const std::vector<std::string>& arguments, bool headless) {
  ParsedGameOptions parsed;
  GameOptions& o = parsed.options;
  engine::app::OptionReader reader;
  reader.flag("-h,--help", [&o] { o.help = true; });
  reader.flag("--autoplay", [&o] { o.autoplay = true; });
  reader.value("--scene", "a scene name: GameScene", [&o](const std::string& value) {
    if (value != "GameScene") return false;
    o.scene = value;
    return true;
  });
  reader.value("--games", "a whole number from 1 to 100000",
               [&o](const std::string& value) { return parseNumber(value, o.games, 1, 100000); });
  reader.value("--seed", "a whole number", [&o](const std::string& value) {
    uint64_t seed = 0;
    if (!parseNumber<uint64_t>(value, seed, 0, UINT64_MAX)) return false;
    o.seed = seed;
    return true;
  });
  reader.value("--coins", "a whole number from 0 to 1000000000", [&o](const std::string& value) {
    int coins = 0;
    if (!parseNumber(value, coins, 0, 1000000000)) return false;
    o.coins = coins;
    return true;
  });
  reader.value("--data-dir", "a folder", [&o](const std::string& value) {
    if (value.empty()) return false;
    o.dataDir = value;
    return true;
  });
  reader.value("--deck", "a deck name", [&o](const std::string& value) {
    if (value.empty()) return false;
    o.deck = value;
    return true;
  });
  reader.optionalValue("--notification-data", [&o](const std::string& value) { o.notificationData = value; });

  parsed.error = reader.read(arguments, engine::app::OptionReader::Unknown::Refuse).error;
  if (parsed.error.empty() && o.autoplay && !headless) parsed.error = "--autoplay runs with --headless";
  return parsed;
}

std::string usage() {
  return "usage: ginrummy [--scene GameScene] [--window WxH] [--data-dir DIR] [--deck NAME]\n"
         "       (boots into the main menu; --scene GameScene opens an offline table at once)\n"
         "       ginrummy --headless --autoplay --games N [--seed S] [--coins C] [--data-dir DIR]\n"
         "       ginrummy --offscreen --screenshot FILE --after SECONDS\n"
         "       (--notification-data=DATA: opened from a local notification)\n";
}

}  // namespace ginapp
