/*
 * Splits service addresses into host, port, path and a TLS flag, and writes them back without the
 * path. Both parsers first strip a scheme and then share parseAuthority(), so they accept the same
 * hosts and ports and differ in schemes and paths. Nothing here touches the network.
 */
#include "engine/net/WebSocketUrl.h"

#include <algorithm>
#include <cctype>

#include <boost/asio/ip/address.hpp>

namespace engine::net {

namespace {

// The part after the scheme: HOST:PORT then an optional path.
std::optional<WebSocketUrl> parseAuthority(std::string_view text, std::string_view defaultPath, bool secure) {
  const auto slash = text.find('/');
  const std::string_view authority = text.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
  // The last colon separates the port, since an IPv6 host has colons of its own: "[::1]:8080"
  // gives "[::1]" and "8080", and the brackets come off below.
  const auto colon = authority.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string_view host = authority.substr(0, colon);
  const std::string_view port = authority.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host.empty() || port.empty() || port.size() > 5) return std::nullopt;
  // A bracket left over, a user part or a space: not a host to dial.
  if (host.find_first_of("[]@ \t") != std::string_view::npos) return std::nullopt;
  if (!std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); })) return std::nullopt;
  if (path.empty() || path == "/") path = defaultPath;
  return WebSocketUrl{std::string(host), std::string(port), std::string(path), secure};
}

// Which of the two schemes `text` starts with (removing it); nothing for another.
std::optional<bool> takeScheme(std::string_view& text, std::string_view plain, std::string_view secure) {
  if (text.starts_with(plain)) {
    text.remove_prefix(plain.size());
    return false;
  }
  if (text.starts_with(secure)) {
    text.remove_prefix(secure.size());
    return true;
  }
  return std::nullopt;
}

}  // namespace

std::optional<WebSocketUrl> parseWebSocketUrl(std::string_view text, std::string_view defaultPath) {
  const auto secure = takeScheme(text, "ws://", "wss://");
  if (!secure) return std::nullopt;
  return parseAuthority(text, defaultPath, *secure);
}

std::optional<WebSocketUrl> parseHttpUrl(std::string_view text) {
  const auto secure = takeScheme(text, "http://", "https://");
  if (!secure) return std::nullopt;
  auto url = parseAuthority(text, "/", *secure);
  if (!url || url->path != "/") return std::nullopt;
  return url;
}

std::string serviceAddress(const WebSocketUrl& url) {
  std::string text = url.secure ? "wss://" : "ws://";
  const bool bracketed = url.host.find(':') != std::string::npos;
  if (bracketed) text += '[';
  text += url.host;
  if (bracketed) text += ']';
  text += ':';
  text += url.port;
  return text;
}

bool isLoopbackHost(std::string_view host) {
  if (host == "localhost") return true;
  boost::system::error_code ec;
  const auto address = boost::asio::ip::make_address(std::string(host), ec);
  return !ec && address.is_loopback();
}

}  // namespace engine::net
