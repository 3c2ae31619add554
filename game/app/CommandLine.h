#pragma once
// The game's own command line, after the engine has taken its options:
//   (no option)                boot into the main menu
//   --scene GameScene          open straight at an offline table
//   --autoplay --games N       play N whole games, the computer on both seats
//   --seed S                   repeatable shuffles and opponents
//   --coins C                  the starting balance
//   --data-dir DIR             where the profile and preferences live
//   --deck NAME                the card deck (id or name of an installed deck)
//   --server URL               the online services (wss://HOST:PORT, or
//                              ws://HOST:PORT on this machine); without it
//                              $GINRUMMY_SERVER, the configuration asset, or the
//                              embedded default server on loopback
//   --ca FILE                  trust the certificate authorities in this PEM
//                              file instead of the system's
//   --insecure                 allow plain ws:// and http:// to other machines
//   --online                   with --autoplay: play against whoever the room
//                              service brings (--private create|join CODE for a
//                              private table); logs in as a guest first
//                              so the games reach the account
//   --pause-at-round R --pause-seconds S
//                              with --online: the seat goes to the background
//                              for S seconds at the start of round R
//   --leave-at-round R         with --online: the seat leaves the room at the
//                              start of round R
//   --edition online|offline   the edition instead of the configuration's
//   --login guest              with --headless: log in as a guest, load the
//                              account and print it as JSON
//   --notification-data=DATA   opened from a local notification carrying DATA
// and, before everything else, `--show-notification`: the delivery run a
// local notification's timer starts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ginapp {

struct GameOptions {
  std::string scene = "BootScene";
  bool autoplay = false;
  int games = 1;
  std::optional<uint64_t> seed;
  std::optional<int> coins;
  std::optional<std::string> dataDir;
  std::string deck;
  std::optional<std::string> server;
  std::optional<std::string> authorityFile;  // --ca
  bool insecure = false;
  bool online = false;
  // "create", or "join" with privateCode; empty for random matchmaking.
  std::string privateMode;
  std::string privateCode;
  // Online autoplay: the background at the start of a round, and leaving.
  std::optional<int> pauseAtRound;
  double pauseSeconds = 0.0;
  std::optional<int> leaveAtRound;
  // "online" or "offline"; empty for the configuration's edition.
  std::string edition;
  // "guest" with --headless: the headless login.
  std::string login;
  // Read again by the notification client from the launch arguments.
  std::optional<std::string> notificationData;
  bool help = false;
};

struct ParsedGameOptions {
  GameOptions options;
  std::string error;  // empty when understood
};

// `arguments` are the ones the engine left; `headless` tells whether the
// engine was asked for --headless (autoplay needs it).
ParsedGameOptions parseGameOptions(const std::vector<std::string>& arguments, bool headless);

std::string usage();

}  // namespace ginapp
