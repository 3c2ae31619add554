#pragma once
// What ginrummy-server is told on its command line, and the service limits
// (which tests set directly).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/backend/BackendService.h"
#include "server/chat/ChatService.h"
#include "server/room/RoomService.h"

namespace server::app {

inline constexpr std::uint16_t defaultPort = 47800;

struct ServerOptions {
  std::string listenHost = "127.0.0.1";
  std::uint16_t listenPort = defaultPort;
  // The backend is served when either is set: its database is `databaseUrl`,
  // else an SQLite file in `dataDir`. The program always sets `dataDir`;
  // in-process tests of the relay and chat may leave both empty.
  std::filesystem::path dataDir;
  std::string databaseUrl;
  // With both, the port speaks only TLS (https://, wss://): PEM files of the
  // certificate chain and of its private key.
  std::filesystem::path tlsCertificate;
  std::filesystem::path tlsKey;
  // Several nodes: with `redisUrl` ("redis://HOST:PORT[/DB]") this server is
  // node `nodeId` of those sharing that Redis (rooms, chat, presence);
  // clients sent here by other nodes dial `publicAddress` (HOST:PORT; by
  // default the listening address). Without it the server stands alone.
  std::string redisUrl;
  std::string nodeId;
  std::string publicAddress;
  std::chrono::milliseconds heartbeatInterval{1000};
  std::chrono::milliseconds heartbeatExpiry{3000};
  bool devAuth = false;
  bool devSocial = false;
  bool help = false;
  std::vector<std::string> words;  // a subcommand ("admin") and its arguments

  // Ends the server once no WebSocket client has been connected for this
  // long (a server a game started for itself goes when the last game does);
  // zero serves until stopped.
  std::chrono::seconds exitWhenIdle{0};

  std::chrono::milliseconds idleLimit{30'000};
  // Connections (HTTP and WebSocket) one client address may hold at once;
  // past it a new one is closed before its first byte is read. 0: no limit.
  std::size_t maxConnectionsPerAddress = 128;
  // Backend calls and chat sign-ins waiting for or running on the storage
  // worker; past this a call is answered ServiceUnavailable (1123) at once.
  std::size_t maxQueuedStorageCalls = 256;
  // Threads (and PostgreSQL connections) running backend calls: 0 is one
  // per core; SQLite always uses one.
  std::size_t storageWorkers = 0;
  // I/O threads serving the connections, the rooms spread over them: 0 is
  // a few (net::IoThreads::defaultCount()).
  std::size_t ioThreads = 0;
  room::RoomLimits roomLimits;
  backend::BackendLimits backendLimits;
  chat::ChatLimits chatLimits;
  // What the relay's and chat's message rates and the connections' idleness
  // are measured on: the steady clock when unset; tests set a manual one and
  // move it themselves.
  std::shared_ptr<const base::MonotonicClock> rateClock;
};

// $XDG_DATA_HOME/ginrummy-server, else ~/.local/share/ginrummy-server; either
// variable may be null or empty. Nothing when neither is set.
std::optional<std::filesystem::path> defaultDataDir(const char* xdgDataHome, const char* home);

// "HOST:PORT" with an IPv4 address or a bracketed IPv6 address.
std::optional<std::pair<std::string, std::uint16_t>> parseListenAddress(std::string_view text);

// The command line after the program's name, read into `options` (new
// options are added in ServerOptions.cpp). Accepts "--name value" and
// "--name=value" and refuses unknown options; the first word that is not an
// option starts a subcommand, returned with every argument after it unread.
struct ParsedArguments {
  std::string error;  // empty when the options were understood
  std::vector<std::string> words;
};
ParsedArguments parseArguments(ServerOptions& options, const std::vector<std::string_view>& arguments);

// The options' part of the help: one line each.
std::string optionsHelp();

}  // namespace server::app
