// The command line of ginrummy-server.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "server/app/ServerOptions.h"
#include "server/net/IoThreads.h"

namespace server::app {
namespace {

// Port 0 is valid input, while 65536 is one past the largest 16-bit port. Brackets around an IPv6
// address are stripped from the host, and a name such as localhost is refused, not resolved.
TEST(ListenAddress, AcceptsAddressAndPortOnly) {
  struct Case {
    const char* text;
    bool ok;
    std::string host;
    int port;
  };
  const Case cases[] = {
      {"127.0.0.1:0", true, "127.0.0.1", 0},
      {"0.0.0.0:47800", true, "0.0.0.0", 47800},
      {"[::1]:9000", true, "::1", 9000},
      {"127.0.0.1", false, "", 0},
      {"127.0.0.1:", false, "", 0},
      {"127.0.0.1:65536", false, "", 0},
      {"127.0.0.1:80x", false, "", 0},
      {"localhost:80", false, "", 0},
      {":80", false, "", 0},
      {"[::1:80", false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = parseListenAddress(c.text);
    ASSERT_EQ(parsed.has_value(), c.ok);
    // Rejected rows stop here, because parsed holds nothing to dereference.
    if (!c.ok) continue;
    EXPECT_EQ(parsed->first, c.host);
    EXPECT_EQ(parsed->second, c.port);
  }
}

// An empty first argument counts as unset, just like null. The XDG path gets only the program's
// name appended, the home path also .local/share, and with neither there is no default.
TEST(DataDir, FollowsXdgThenHome) {
  EXPECT_EQ(defaultDataDir("/x/data", "/home/u"), std::filesystem::path("/x/data/ginrummy-server"));
  EXPECT_EQ(defaultDataDir("", "/home/u"), std::filesystem::path("/home/u/.local/share/ginrummy-server"));
  EXPECT_EQ(defaultDataDir(nullptr, "/home/u"), std::filesystem::path("/home/u/.local/share/ginrummy-server"));
  EXPECT_FALSE(defaultDataDir(nullptr, nullptr).has_value());
}

// An empty error means success. The lone --tls-cert and --tls-key rows name a path expected to
// exist, so the missing partner is reported and not a missing file.
TEST(CommandLine, ParsesKnownOptionsAndNamesTheFault) {
  struct Case {
    std::vector<std::string_view> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--listen", "127.0.0.1:0", "--data-dir=/tmp/d", "--dev-auth"}, ""},
      {{"--bogus"}, "unknown option --bogus"},
      {{"--listen"}, "--listen needs a value (HOST:PORT)"},
      {{"--listen", "nowhere"}, "--listen: expected an IP address and a port, e.g. 127.0.0.1:0"},
      {{"--dev-auth=yes"}, "--dev-auth takes no value"},
      {{"--tls-cert", "/etc/hostname"}, "--tls-cert and --tls-key go together"},
      {{"--tls-key", "/etc/hostname"}, "--tls-cert and --tls-key go together"},
      {{"--tls-cert", "/nonexistent/cert.pem", "--tls-key", "/etc/hostname"},
       "--tls-cert: File does not exist: /nonexistent/cert.pem"},
  };
  for (const auto& c : cases) {
    ServerOptions options;
    const auto result = parseArguments(options, c.args);
    EXPECT_EQ(result.error, c.error);
    // The checks below hold the values of the first row, the only one that parses; another
    // successful row would have to give the same ones.
    if (!c.error.empty()) continue;
    EXPECT_EQ(options.listenPort, 0);
    EXPECT_EQ(options.dataDir, std::filesystem::path("/tmp/d"));
    EXPECT_TRUE(options.devAuth);
  }
}

TEST(CommandLine, IoThreadsAreAFewByDefaultAndBoundedWhenGiven) {
  ServerOptions defaults;
  EXPECT_EQ(parseArguments(defaults, {}).error, "");
  // Zero stands for "not given", which is why an explicit 0 is refused further down.
  EXPECT_EQ(defaults.ioThreads, 0u);  // the server takes IoThreads::defaultCount()
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1. With 16
  // cores the default is 4, with 2 it is 2.
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  EXPECT_EQ(server::net::IoThreads::defaultCount(), std::min<std::size_t>(4, cores));

  ServerOptions three;
  EXPECT_EQ(parseArguments(three, {"--io-threads", "3"}).error, "");
  EXPECT_EQ(three.ioThreads, 3u);
  // 0 and 65 are numbers out of range, "many" is no number. The error only has to name the option,
  // so its wording can change.
  for (const std::string_view bad : {"0", "65", "many"}) {
    ServerOptions options;
    EXPECT_NE(parseArguments(options, {"--io-threads", bad}).error.find("--io-threads"), std::string::npos) << bad;
  }
}

// Options before the first plain word belong to the server, and everything from "admin" on is
// passed through in order. The second --db therefore stays among the words and does not replace
// the database URL.
TEST(CommandLine, TheAdminSubcommandKeepsItsOwnArguments) {
  ServerOptions options;
  const auto result = parseArguments(
      options, {"--db", "postgresql:///game", "--dev-social", "admin", "events", "--limit", "3", "--db=sqlite:x"});
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(options.databaseUrl, "postgresql:///game");
  EXPECT_TRUE(options.devSocial);
  EXPECT_EQ(result.words, (std::vector<std::string>{"admin", "events", "--limit", "3", "--db=sqlite:x"}));
}

}  // namespace
}  // namespace server::app
