#include "app/CommandLine.h"

#include <charconv>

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
  auto fail = [&parsed](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    const std::string value = hasValue ? arguments[i + 1] : std::string();
    if (argument == "--help" || argument == "-h") {
      o.help = true;
    } else if (argument == "--autoplay") {
      o.autoplay = true;
    } else if (argument == "--scene") {
      if (!hasValue || value != "GameScene") return fail("--scene needs a scene name: GameScene");
      o.scene = value;
      ++i;
    } else if (argument == "--games") {
      if (!hasValue || !parseNumber(value, o.games, 1, 100000))
        return fail("--games needs a whole number from 1 to 100000");
      ++i;
    } else if (argument == "--seed") {
      uint64_t seed = 0;
      if (!hasValue || !parseNumber<uint64_t>(value, seed, 0, UINT64_MAX)) return fail("--seed needs a whole number");
      o.seed = seed;
      ++i;
    } else if (argument == "--coins") {
      int coins = 0;
      if (!hasValue || !parseNumber(value, coins, 0, 1000000000))
        return fail("--coins needs a whole number from 0 to 1000000000");
      o.coins = coins;
      ++i;
    } else if (argument == "--data-dir") {
      if (!hasValue || value.empty()) return fail("--data-dir needs a folder");
      o.dataDir = value;
      ++i;
    } else if (argument.rfind("--data-dir=", 0) == 0) {
      o.dataDir = argument.substr(11);
      if (o.dataDir->empty()) return fail("--data-dir needs a folder");
    } else if (argument.rfind("--notification-data=", 0) == 0) {
      o.notificationData = argument.substr(20);
    } else if (argument == "--deck") {
      if (!hasValue || value.empty()) return fail("--deck needs a deck name");
      o.deck = value;
      ++i;
    } else {
      return fail("unknown option " + argument);
    }
  }
  if (o.autoplay && !headless) return fail("--autoplay runs with --headless");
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
