/*
 * Runs tables of addresses through the WebSocket and the backend parser, which return no value for
 * text they reject. Both demand an explicit port, even for wss and https, and report whether the
 * scheme is a secure one. They differ over paths: the first fills in a default given by the
 * caller, the second accepts nothing beyond a single slash.
 */
#include <gtest/gtest.h>

#include "engine/net/WebSocketUrl.h"

namespace engine::net {
namespace {

TEST(WebSocketUrl, SplitsHostPortAndPath) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    const char* port;
    const char* path;
    bool secure;
  };
  // Brackets are stripped from IPv6 hosts, so "[::1]:9000" gives "::1" and "9000". A lone slash
  // counts as no path and yields the default, while "/chat?x=1" keeps its query.
  const Case cases[] = {
      {"ws://127.0.0.1:47800", true, "127.0.0.1", "47800", "/relay", false},
      {"ws://127.0.0.1:47800/", true, "127.0.0.1", "47800", "/relay", false},
      {"ws://example.org:80/chat?x=1", true, "example.org", "80", "/chat?x=1", false},
      {"ws://[::1]:9000/relay", true, "::1", "9000", "/relay", false},
      {"wss://example.org:443", true, "example.org", "443", "/relay", true},
      {"wss://[2001:db8::2]:8443/chat", true, "2001:db8::2", "8443", "/chat", true},
      {"ws://example.org", false, "", "", "", false},
      {"wss://example.org", false, "", "", "", false},
      {"ws://:80", false, "", "", "", false},
      {"ws://[:80", false, "", "", "", false},
      {"ws://user@host:80", false, "", "", "", false},
      {"ws://host:8o", false, "", "", "", false},
      {"http://host:80", false, "", "", "", false},
      {"wss:/host:80", false, "", "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto url = parseWebSocketUrl(c.text, "/relay");
    // Has to stop the test on a mismatch, as url is dereferenced below.
    ASSERT_EQ(url.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->path, c.path);
    EXPECT_EQ(url->secure, c.secure);
  }
}

TEST(WebSocketUrl, BackendAddressesHaveNoPath) {
  struct Case {
    const char* text;
    bool ok;
    bool secure;
  };
  const Case cases[] = {
      {"http://127.0.0.1:47800", true, false},   {"https://game.example:443", true, true},
      {"https://game.example:443/", true, true}, {"https://game.example:443/api", false, false},
      {"ws://127.0.0.1:47800", false, false},    {"https://game.example", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto url = parseHttpUrl(c.text);
    ASSERT_EQ(url.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(url->secure, c.secure);
    }
  }
}

}  // namespace
}  // namespace engine::net
