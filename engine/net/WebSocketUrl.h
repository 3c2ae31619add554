#pragma once
// A service address split into its parts: "ws://HOST:PORT/PATH" or
// "wss://HOST:PORT/PATH" for the WebSocket services, "http://HOST:PORT" or
// "https://HOST:PORT" for the backend. The port is always written out.
#include <optional>
#include <string>
#include <string_view>

namespace engine::net {

struct WebSocketUrl {
  std::string host;  // an IPv6 address without its brackets
  std::string port;
  std::string path;     // starts with '/'
  bool secure = false;  // wss:// or https://: TLS with the server's certificate checked
};

// An empty path (or "/") becomes defaultPath. Nothing for anything that is
// not a ws:// or wss:// address with a host and a numeric port.
std::optional<WebSocketUrl> parseWebSocketUrl(std::string_view text, std::string_view defaultPath);

// The service's address without a path: "ws://HOST:PORT" or "wss://HOST:PORT"
// (an IPv6 host in brackets). Every service of a server shares its port.
std::string serviceAddress(const WebSocketUrl& url);

// http:// or https:// with a host, a numeric port and no path (or "/").
std::optional<WebSocketUrl> parseHttpUrl(std::string_view text);

// "localhost" or an address of the loopback network (127.0.0.0/8, ::1): the
// only hosts plain connections go to unless the player allows more. Names
// other than "localhost" are not resolved; they count as remote.
bool isLoopbackHost(std::string_view host);

}  // namespace engine::net
