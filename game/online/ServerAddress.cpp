/*
 * Picks the server address the game connects to and moves it along a list of nodes when one is
 * lost. A setting goes through parseServerList into choose, which fills the static url, nodes and
 * namedNodes; learn later rebuilds nodes from the named and announced addresses, and nodeLost
 * advances url. Addresses are compared by nodeKey, so ws and http forms of one node can match.
 */
#include "online/ServerAddress.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/net/WebSocketUrl.h"

namespace online {

namespace {

// One node's address in one form, whichever service's form it came in:
// "ws://HOST:PORT" or "wss://HOST:PORT".
std::optional<std::string> nodeKey(const std::string& text) {
  if (auto ws = engine::net::parseWebSocketUrl(text, "/relay")) return engine::net::serviceAddress(*ws);
  if (auto http = engine::net::parseHttpUrl(text)) return engine::net::serviceAddress(*http);
  return std::nullopt;
}

bool isSecure(const std::string& key) { return key.starts_with("wss://"); }

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // Only spaces are cut, not tabs; a non-space exists here, so the second search cannot fail.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Where `key` is in `list`, compared in one form.
std::ptrdiff_t indexOf(const std::vector<std::string>& list, const std::string& key) {
  // Entries are normalised too, because choose can store a single setting exactly as typed.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (nodeKey(list[i]) == key) return std::ptrdiff_t(i);
  return -1;
}

}  // namespace

std::optional<std::string> chooseServerUrl(const std::optional<std::string>& option, const char* environment,
                                           const std::string& assetUrl) {
  if (option && !option->empty()) return *option;
  if (environment && *environment) return std::string(environment);
  if (!assetUrl.empty()) return assetUrl;
  return std::nullopt;
}

std::string readAssetServerUrl(const std::filesystem::path& gameDataFile) {
  std::ifstream in(gameDataFile);
  if (!in) return {};
  // The false turns off exceptions: malformed JSON gives a discarded value, which the object check
  // then rejects.
  const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  if (!json.is_object()) return {};
  const auto it = json.find("serverUrl");
  if (it == json.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

bool isUsableServerUrl(const std::string& url) { return engine::net::parseWebSocketUrl(url, "/relay").has_value(); }

std::optional<std::vector<std::string>> parseServerList(const std::string& text) {
  std::vector<std::string> nodes;
  std::size_t start = 0;
  // With <=, a trailing comma still yields a last, empty piece to check: for "a," start becomes 2,
  // equal to the size.
  while (start <= text.size()) {
    const auto comma = std::min(text.find(',', start), text.size());
    const std::string piece = trimmed(text.substr(start, comma - start));
    // nodeKey alone would also accept http addresses, so the relay form is required first.
    const auto key = engine::net::parseWebSocketUrl(piece, "/relay") ? nodeKey(piece) : std::nullopt;
    if (!key) return std::nullopt;
    if (!nodes.empty() && isSecure(*key) != isSecure(nodes.front())) return std::nullopt;
    if (std::find(nodes.begin(), nodes.end(), *key) != nodes.end()) return std::nullopt;
    nodes.push_back(*key);
    // One address too many rejects the whole list instead of shortening it.
    if (nodes.size() > kMaxServiceNodes) return std::nullopt;
    start = comma + 1;
  }
  return nodes;
}

bool chosenServerIsLocal() {
  if (ServerChoice::url.empty()) return true;
  const auto parsed = engine::net::parseWebSocketUrl(ServerChoice::url, "/relay");
  if (!parsed) return false;
  return engine::net::isLoopbackHost(parsed->host);
}

void ServerChoice::reset() {
  url.clear();
  nodes.clear();
  namedNodes.clear();
  serverProgram.clear();
  serverDataFolder.clear();
  embeddedPort = kEmbeddedPort;
  idleExitSeconds = 60;
}

void ServerChoice::choose(const std::string& setting) {
  nodes.clear();
  namedNodes.clear();
  const auto list = parseServerList(setting);
  if (!list || list->size() == 1) {
    // One address stays exactly as given.
    url = setting;
    namedNodes = {setting};
    return;
  }
  url = list->front();
  nodes = namedNodes = *list;
}

void ServerChoice::learn(const std::string& from, const std::vector<std::string>& announced) {
  const auto current = nodeKey(url);
  if (!current || nodeKey(from) != current) return;
  // Starting from the named nodes each time drops earlier announced ones that are no longer
  // announced.
  std::vector<std::string> list = namedNodes.empty() ? std::vector<std::string>{url} : namedNodes;
  for (const std::string& address : announced) {
    if (list.size() >= kMaxServiceNodes) break;
    const auto relay = engine::net::parseWebSocketUrl(address, "/relay");
    if (!relay) continue;
    const std::string key = engine::net::serviceAddress(*relay);
    if (isSecure(key) != isSecure(*current) || indexOf(list, key) >= 0) continue;
    list.push_back(key);
  }
  // The node in use stays in use even when no list names it any more.
  if (indexOf(list, *current) < 0) list.insert(list.begin(), url);
  // A lone node is stored as an empty list, the same state choose leaves for one address.
  nodes = list.size() > 1 ? std::move(list) : std::vector<std::string>{};
}

bool ServerChoice::nodeLost(const std::string& lostUrl) {
  const auto current = nodeKey(url);
  // A second report of the same loss finds url already moved and returns false, so one failure
  // does not skip a node.
  if (nodes.size() < 2 || !current || nodeKey(lostUrl) != current) return false;
  const std::ptrdiff_t at = indexOf(nodes, *current);
  // With three nodes, a loss at index 2 wraps to (2 + 1) % 3 = 0.
  const std::string next = nodes[at < 0 ? 0 : std::size_t(at + 1) % nodes.size()];
  if (nodeKey(next) == current) return false;
  engine::log::message("online services: " + *current + " is lost; next " + next);
  url = next;
  return true;
}

std::string ServiceNodeChooser::nodeToUse() {
  // The first call has nothing to report. With nodes A and B, successive calls give A, B, A; if
  // another client already moved url, nothing advances and the new node is returned.
  if (!mGiven.empty()) ServerChoice::nodeLost(mGiven);
  mGiven = ServerChoice::url;
  return mGiven;
}

bool ServerChoice::areNodesOfOneService(const std::string& a, const std::string& b) {
  const auto first = nodeKey(a);
  const auto second = nodeKey(b);
  if (!first || !second) return false;
  // Equal addresses match even when nodes is empty, as with a single server.
  if (first == second) return true;
  return indexOf(nodes, *first) >= 0 && indexOf(nodes, *second) >= 0;
}

}  // namespace online
