/*
 * Splits a WebSocket address by cutting views out of the text, and copies the parts into strings
 * only once every check has passed.
 */
#include "engine/net/WebSocketUrl.h"

#include <algorithm>
#include <cctype>

namespace engine::net {

std::optional<WebSocketUrl> parseWebSocketUrl(std::string_view text, std::string_view defaultPath) {
  constexpr std::string_view scheme = "ws://";
  if (!text.starts_with(scheme)) return std::nullopt;
  text.remove_prefix(scheme.size());
  const auto slash = text.find('/');
  const std::string_view authority = text.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
  // The last colon is taken because a bracketed IPv6 host has colons of its own: "[A:B]:80" gives
  // host "A:B" and port "80". A colon at position 0 means no host, and ruling that out keeps
  // front() and back() below valid.
  const auto colon = authority.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string_view host = authority.substr(0, colon);
  const std::string_view port = authority.substr(colon + 1);
  if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  // Checked after the brackets are removed, so "[]:80" is refused too.
  if (host.empty() || port.empty() || port.size() > 5) return std::nullopt;
  if (!std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); })) return std::nullopt;
  if (path.empty() || path == "/") path = defaultPath;
  return WebSocketUrl{std::string(host), std::string(port), std::string(path)};
}

}  // namespace engine::net
