#pragma once
// Which online services the game talks to. A server named on the command
// line wins over one in the environment (GINRUMMY_SERVER), which wins over
// the configuration asset's "serverUrl"; with none of them the game uses its
// embedded default, a ginrummy-server on loopback that it starts itself when
// nothing listens there (LocalServer).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace online {

inline constexpr std::uint16_t kEmbeddedPort = 47800;

// The first of option, environment, asset that is set and not empty; nothing
// means the embedded default.
std::optional<std::string> chooseServerUrl(const std::optional<std::string>& option, const char* environment,
                                           const std::string& assetUrl);

// The configuration asset's "serverUrl"; empty when the file, the key or its
// text is missing.
std::string readAssetServerUrl(const std::filesystem::path& gameDataFile);

// wss://HOST:PORT or ws://HOST:PORT with a numeric port (whether a plain one
// may be dialled is the network library's rule: loopback only, unless the
// player allows more).
bool isUsableServerUrl(const std::string& url);

// Whether the services chosen at start-up are on this machine: the embedded
// default, or a named server at a loopback address. Such a server needs no
// route to the outside.
bool chosenServerIsLocal();

// What the game decided at start-up; the room manager reads it.
struct ServerChoice {
  // The named server; empty for the embedded default.
  static inline std::string url;
  // For the embedded default: the program to start and its data folder.
  static inline std::filesystem::path serverProgram;
  static inline std::filesystem::path serverDataFolder;
  static inline std::uint16_t embeddedPort = kEmbeddedPort;
  static inline int idleExitSeconds = 60;

  static void reset();
};

}  // namespace online
