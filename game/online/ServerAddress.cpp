#include "online/ServerAddress.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/net/WebSocketUrl.h"

namespace online {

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
  const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  if (!json.is_object()) return {};
  const auto it = json.find("serverUrl");
  if (it == json.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

bool isUsableServerUrl(const std::string& url) { return engine::net::parseWebSocketUrl(url, "/relay").has_value(); }

bool chosenServerIsLocal() {
  if (ServerChoice::url.empty()) return true;
  const auto parsed = engine::net::parseWebSocketUrl(ServerChoice::url, "/relay");
  if (!parsed) return false;
  return engine::net::isLoopbackHost(parsed->host);
}

void ServerChoice::reset() {
  url.clear();
  serverProgram.clear();
  serverDataFolder.clear();
  embeddedPort = kEmbeddedPort;
  idleExitSeconds = 60;
}

}  // namespace online
