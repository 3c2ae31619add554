/*
 * Checks how parseWebSocketUrl splits an address into host, port and path and which addresses it
 * refuses, with one table of cases run through a single loop.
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
  };
  const Case cases[] = {
      {"ws://127.0.0.1:47800", true, "127.0.0.1", "47800", "/relay"},
      {"ws://127.0.0.1:47800/", true, "127.0.0.1", "47800", "/relay"},
      {"ws://example.org:80/chat?x=1", true, "example.org", "80", "/chat?x=1"},
      {"ws://[::1]:9000/relay", true, "::1", "9000", "/relay"},
      {"wss://example.org:443", false, "", "", ""},
      {"ws://example.org", false, "", "", ""},
      {"ws://:80", false, "", "", ""},
      {"ws://host:8o", false, "", "", ""},
      {"http://host:80", false, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // "/relay" fills in when the address has no path or just "/"; "/chat?x=1" is kept with its
    // query.
    const auto url = parseWebSocketUrl(c.text, "/relay");
    ASSERT_EQ(url.has_value(), c.ok);
    // A refused address has no value to look into, so its row leaves the parts empty.
    if (!c.ok) continue;
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->path, c.path);
  }
}

}  // namespace
}  // namespace engine::net
