#include "server/app/ServerOptions.h"

#include <charconv>

#include <boost/asio/ip/address.hpp>

namespace server::app {

std::optional<std::filesystem::path> defaultDataDir(const char* xdgDataHome, const char* home) {
  if (xdgDataHome && *xdgDataHome) return std::filesystem::path(xdgDataHome) / "ginrummy-server";
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "ginrummy-server";
  return std::nullopt;
}

std::optional<std::pair<std::string, std::uint16_t>> parseListenAddress(std::string_view text) {
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string_view host = text.substr(0, colon);
  const std::string_view portText = text.substr(colon + 1);
  if (host.front() == '[') {
    if (host.back() != ']') return std::nullopt;
    host = host.substr(1, host.size() - 2);
  }
  boost::system::error_code ec;
  boost::asio::ip::make_address(std::string(host), ec);
  if (ec) return std::nullopt;
  unsigned port = 0;
  const auto [end, problem] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  if (portText.empty() || problem != std::errc() || end != portText.data() + portText.size() || port > 65535) {
    return std::nullopt;
  }
  return std::make_pair(std::string(host), static_cast<std::uint16_t>(port));
}

OptionParser makeOptionParser(ServerOptions& options) {
  OptionParser parser;
  parser.addValue(
      "--listen", "HOST:PORT",
      "address to serve on (default 127.0.0.1:" + std::to_string(defaultPort) + "; port 0 picks a free one)",
      [&options](std::string_view value) -> std::optional<std::string> {
        const auto address = parseListenAddress(value);
        if (!address) return "expected an IP address and a port, e.g. 127.0.0.1:0";
        options.listenHost = address->first;
        options.listenPort = address->second;
        return std::nullopt;
      });
  parser.addValue("--data-dir", "DIR", "data folder (default $XDG_DATA_HOME/ginrummy-server)",
                  [&options](std::string_view value) -> std::optional<std::string> {
                    if (value.empty()) return "the folder must not be empty";
                    options.dataDir = std::filesystem::path(value);
                    return std::nullopt;
                  });
  parser.addValue("--db", "URL",
                  "backend database: postgresql://... or sqlite:PATH (default: a file in the data folder)",
                  [&options](std::string_view value) -> std::optional<std::string> {
                    if (value.empty()) return "the address must not be empty";
                    options.databaseUrl = std::string(value);
                    return std::nullopt;
                  });
  parser.addFlag("--dev-auth", "also accept development chat identities \"dev:USERID\"",
                 [&options] { options.devAuth = true; });
  parser.addFlag("--dev-social", "serve the social-network stand-in under /social/",
                 [&options] { options.devSocial = true; });
  parser.addFlag("--help", "show this help", [&options] { options.help = true; });
  return parser;
}

}  // namespace server::app
