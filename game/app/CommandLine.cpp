/*
 * Turns the program's arguments into GameOptions or a single error message. parseGameOptions
 * registers a handler for each option; a handler that takes a checked value stores it and returns
 * true, or returns false to refuse it. The code of a private table is lifted out of the words
 * before the reader sees them. Conflicts between options are judged after the whole line has been
 * read, so the order in which they were given does not matter. Options may be partly filled when
 * there is an error, so the error has to be looked at first.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "engine/app/OptionReader.h"
#include "engine/net/ClientTls.h"
#include "online/ServerAddress.h"

namespace ginapp {

namespace {

// Accepts the text only when all of it is one number within min and max, both included. from_chars
// stops at the first character it can't use, so "12x" leaves the end pointer short and fails, as
// do an empty text, a leading space or a plus sign. On failure out keeps its old value, which lets
// a handler pass an option's field directly and keep its default.
template <class T>
bool parseNumber(const std::string& text, T& out, T min, T max) {
  T value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return false;
  if (value < min || value > max) return false;
  out = value;
  return true;
}

// The code stays text, so leading zeros survive: "0042" passes, "42" does not.
bool isRoomCode(const std::string& text) {
  return text.size() == 4 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The handlers hold a reference to parsed.options, so the reader must not outlive this call.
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
    // The type is spelled out because the seed, the literal 0 and UINT64_MAX would not deduce to
    // one T.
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
  reader.value("--server", "a wss://HOST:PORT or ws://HOST:PORT address, or several separated by commas",
               [&o](const std::string& value) {
                 // Parsed here just to validate; the text is stored as given and split again for
                 // the connection check below.
                 if (!online::parseServerList(value)) return false;
                 o.server = value;
                 return true;
               });
  reader.value("--ca", "a PEM file of certificate authorities", [&o](const std::string& value) {
    std::error_code error;
    // The error code overload reports a missing or unreadable path as false instead of throwing.
    if (value.empty() || !std::filesystem::is_regular_file(value, error)) return false;
    o.authorityFile = value;
    return true;
  });
  reader.flag("--insecure", [&o] { o.insecure = true; });
  reader.flag("--online", [&o] { o.online = true; });
  reader.value("--private", "create, or join followed by a four-digit code", [&o](const std::string& value) {
    // Takes the mode word alone; the code after "join" has already been removed when this runs.
    if (value != "create" && value != "join") return false;
    o.privateMode = value;
    return true;
  });
  reader.value("--pause-at-round", "a round number from 1 to 1000", [&o](const std::string& value) {
    int round = 0;
    if (!parseNumber(value, round, 1, 1000)) return false;
    o.pauseAtRound = round;
    return true;
  });
  reader.value("--pause-seconds", "a whole number of seconds from 1 to 600", [&o](const std::string& value) {
    int seconds = 0;
    // The lower limit of 1 matters: the checks below read 0 seconds as "no pause given".
    if (!parseNumber(value, seconds, 1, 600)) return false;
    o.pauseSeconds = seconds;
    return true;
  });
  reader.value("--leave-at-round", "a round number from 1 to 1000", [&o](const std::string& value) {
    int round = 0;
    if (!parseNumber(value, round, 1, 1000)) return false;
    o.leaveAtRound = round;
    return true;
  });
  reader.value("--edition", "online or offline", [&o](const std::string& value) {
    if (value != "online" && value != "offline") return false;
    o.edition = value;
    return true;
  });
  reader.value("--login", "guest", [&o](const std::string& value) {
    if (value != "guest") return false;
    o.login = value;
    return true;
  });
  reader.optionalValue("--notification-data", [&o](const std::string& value) { o.notificationData = value; });

  // "--private join CODE": the code is the word after "join".
  std::vector<std::string> words = arguments;
  // The bound i + 2 guarantees that a word follows "join". With "--private join 0427 --games 2"
  // the code becomes 0427 and the reader gets "--private join --games 2". When "join" is the last
  // word nothing is taken, and the empty code is refused further down.
  for (size_t i = 0; i + 2 < words.size(); ++i) {
    if (words[i] != "--private" || words[i + 1] != "join") continue;
    o.privateCode = words[i + 2];
    // Left in place, the code would reach the reader as a stray word that belongs to no option.
    words.erase(words.begin() + std::ptrdiff_t(i) + 2);
    break;
  }
  parsed.error = reader.read(words, engine::app::OptionReader::Unknown::Refuse).error;
  if (!parsed.error.empty()) return parsed;
  if (o.autoplay && !headless) {
    // The first conflict in this chain is the one reported, so the order of the branches decides
    // the message: "--private create" alone is told about --autoplay, and about --online once
    // --autoplay is there.
    parsed.error = "--autoplay runs with --headless";
  } else if ((o.online || !o.privateMode.empty()) && !o.autoplay) {
    parsed.error = "--online and --private run with --autoplay";
  } else if (!o.login.empty() && !headless) {
    parsed.error = "--login runs with --headless";
  } else if (!o.login.empty() && o.edition == "offline") {
    // Only an explicit offline edition conflicts here; with no --edition the login passes this
    // check.
    parsed.error = "--login needs the online edition";
  } else if ((o.pauseAtRound || o.pauseSeconds > 0 || o.leaveAtRound) && !o.online) {
    parsed.error = "--pause-at-round, --pause-seconds and --leave-at-round run with --online";
  } else if (o.pauseAtRound.has_value() != (o.pauseSeconds > 0)) {
    // The two sides differ exactly when one of the pair is missing: round 3 without seconds
    // compares true with false.
    parsed.error = "--pause-at-round and --pause-seconds go together";
  } else if (!o.privateMode.empty() && !o.online) {
    parsed.error = "--private runs with --online";
  } else if (o.privateMode == "join" && !isRoomCode(o.privateCode)) {
    parsed.error = "--private join needs a four-digit code";
  } else if (o.server && !o.insecure) {
    // Reached when no earlier conflict was found and --insecure is absent. Each address of the
    // list is tested, and the first that would be refused gives the message, so a bad server is
    // reported before a connection is tried. An address that does not parse as a WebSocket URL is
    // passed over here.
    for (const std::string& node : online::parseServerList(*o.server).value_or(std::vector<std::string>{})) {
      const auto url = engine::net::parseWebSocketUrl(node, "/relay");
      if (url && !engine::net::connectionRefusal(*url, {}).empty()) {
        parsed.error = "--server: " + engine::net::connectionRefusal(*url, {}) + ", or allow it with --insecure";
        break;
      }
    }
  }
  return parsed;
}

// The text ends with its own line break, so whoever prints it needs to add none.
std::string usage() {
  return "usage: ginrummy [--scene GameScene] [--window WxH] [--data-dir DIR] [--deck NAME] [--server URL[,URL...]]\n"
         "       [--ca FILE] [--insecure]\n"
         "       (boots into the main menu; --scene GameScene opens an offline table at once)\n"
         "       ginrummy --headless --autoplay --games N [--seed S] [--coins C] [--data-dir DIR]\n"
         "       ginrummy --headless --autoplay --online [--server URL] [--private create|join CODE] --games N ...\n"
         "       (with --online: [--pause-at-round R --pause-seconds S] [--leave-at-round R];\n"
         "       it logs in as a guest first, as --login guest does)\n"
         "       ginrummy --headless --login guest [--server URL] [--data-dir DIR]\n"
         "       ginrummy --offscreen --screenshot FILE --after SECONDS\n"
         "       (--edition online|offline: the edition instead of the configuration's)\n"
         "       (--notification-data=DATA: opened from a local notification)\n";
}

}  // namespace ginapp
