#pragma once
// Which online services the game talks to. A server named on the command
// line wins over one in the environment (GINRUMMY_SERVER), which wins over
// the configuration asset's "serverUrl"; with none of them the game uses its
// embedded default, a ginrummy-server on loopback that it starts itself when
// nothing listens there (LocalServer).
//
// A service of several nodes may be named as a comma-separated list of their
// addresses, and a node tells the game the live nodes when it connects. The
// game uses one node at a time; when it is lost (or does not answer) the next
// connection of the room, chat and backend goes to the next node of the list.
// All nodes of one list have one scheme: a secure service never leads the
// game to a plain address.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

// A server setting: one usable address, or several separated by commas
// (spaces around them allowed), all wss:// or all ws://, each once, at most
// kMaxServiceNodes. Each comes back as "ws[s]://HOST:PORT". Nothing for any
// other text.
inline constexpr std::size_t kMaxServiceNodes = 16;
std::optional<std::vector<std::string>> parseServerList(const std::string& text);

// Whether the services chosen at start-up are on this machine: the embedded
// default, or a named server at a loopback address. Such a server needs no
// route to the outside.
bool chosenServerIsLocal();

// What the game decided at start-up; the room manager reads it.
struct ServerChoice {
  // The named server, or the node of the service in use; empty for the
  // embedded default.
  static inline std::string url;
  // The nodes of the service this game knows: the ones named, then the ones
  // the nodes announced; `url` is among them. Empty with a single server.
  static inline std::vector<std::string> nodes;
  // The named ones, which stay in the list whatever the nodes announce.
  static inline std::vector<std::string> namedNodes;
  // For the embedded default: the program to start and its data folder.
  static inline std::filesystem::path serverProgram;
  static inline std::filesystem::path serverDataFolder;
  static inline std::uint16_t embeddedPort = kEmbeddedPort;
  static inline int idleExitSeconds = 60;

  static void reset();

  // The server setting's text: a list of nodes, the first in use. A text
  // that is no list is kept as the one address, as before.
  static void choose(const std::string& setting);
  // What the node at `from` announced (RoomClient::announcedNodes): the live
  // nodes of its service, kept beside the named ones. Only the node in use is
  // believed, and only addresses of its own scheme are taken.
  static void learn(const std::string& from, const std::vector<std::string>& announced);
  // The node at `lostUrl` did not answer or its connection broke: when it is
  // the one in use, the next node of the list (cyclically) becomes it.
  // Whether another node is in use now.
  static bool nodeLost(const std::string& lostUrl);
  // How many nodes a connection may try before it gives up: each known node once.
  static std::size_t knownNodes() { return nodes.empty() ? 1 : nodes.size(); }
  // Whether both addresses (in any of the services' forms: ws, wss, http,
  // https) are nodes of the service in use, so that a session goes with the
  // player from one to the other.
  static bool areNodesOfOneService(const std::string& a, const std::string& b);
};

// Where a client that asks for the services again only when its requests
// found no server goes: the node in use; asked again while the node it was
// given last is still the one in use, that node counts as lost and the next
// one is given.
class ServiceNodeChooser {
 public:
  std::string nodeToUse();

 private:
  std::string mGiven;
};

}  // namespace online
