#pragma once
// "ws://HOST:PORT/PATH" split into its parts. Only plain ws:// for now.
#include <optional>
#include <string>
#include <string_view>

namespace engine::net {

struct WebSocketUrl {
  std::string host;
  std::string port;
  std::string path;  // starts with '/'
};

// An empty path (or "/") becomes defaultPath. Nothing for anything that is
// not a ws:// address with a host and a numeric port.
std::optional<WebSocketUrl> parseWebSocketUrl(std::string_view text, std::string_view defaultPath);

}  // namespace engine::net
