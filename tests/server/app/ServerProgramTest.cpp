// ginrummy-server as the game starts it: a child process that prints its
// address when ready and closes its connections cleanly on SIGTERM.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/server/app/ServerProcess.h"
#include "tests/server/support/TestSocket.h"
#include "tests/support/TempFolder.h"

namespace servertest {
namespace {

using testsupport::TempFolder;

// Runs the real binary through ServerProcess and judges it by its first output line, its exit code
// and its error log. The first line doubles as the ready signal, so each test that needs a running
// server waits for it before connecting or starting a second one. The log is read after waitExit,
// because reading goes on until the pipe closes.
TEST(ServerProgram, PrintsItsAddressServesAndStopsCleanlyOnSigterm) {
  const TempFolder temp("ginrummy-server-run");
  const auto dataDir = temp / "data";  // the server makes it
  ServerProcess server({"--listen", "127.0.0.1:0", "--data-dir", dataDir.string()});
  const auto line = server.firstLine(10s);
  ASSERT_TRUE(line.has_value());
  std::smatch match;
  ASSERT_TRUE(std::regex_match(*line, match, std::regex("ginrummy-server listening on 127\\.0\\.0\\.1:([0-9]+)")))
      << *line;
  const auto port = static_cast<std::uint16_t>(std::stoi(match[1]));
  EXPECT_TRUE(std::filesystem::is_directory(dataDir));

  // The client is connected before the signal, so the shutdown has an open connection to close.
  auto client = relayClient(port, "player");
  kill(server.pid(), SIGTERM);
  ASSERT_TRUE(client->waitClosed(5s));
  // 1001 is the WebSocket code for an endpoint that is going away.
  EXPECT_EQ(client->closeCode(), 1001);
  EXPECT_EQ(client->closeReason(), "server shutting down");
  EXPECT_EQ(server.waitExit(10s), 0);
  const std::string log = server.allStderr();
  EXPECT_NE(log.find("relay: connection 1 opened from 127.0.0.1:"), std::string::npos) << log;
  EXPECT_NE(log.find("closed: server shutting down"), std::string::npos) << log;
}

TEST(ServerProgram, RejectsUnknownOptionsWithExitCodeTwo) {
  ServerProcess server({"--listen", "127.0.0.1:0", "--frobnicate"});
  EXPECT_EQ(server.waitExit(10s), 2);
  EXPECT_NE(server.allStderr().find("unknown option --frobnicate"), std::string::npos);
}

TEST(ServerProgram, ReportsAnAddressInUse) {
  const TempFolder temp("ginrummy-server-in-use");
  ServerProcess first({"--listen", "127.0.0.1:0", "--data-dir", (temp / "first").string()});
  const auto line = first.firstLine(10s);
  ASSERT_TRUE(line.has_value());
  // The text after the last space is HOST:PORT with the port really bound, not the 0 that was
  // asked for.
  const std::string address = line->substr(line->rfind(' ') + 1);
  // Its own data directory leaves the address as the only thing the two servers share.
  ServerProcess second({"--listen", address, "--data-dir", (temp / "second").string()});
  EXPECT_EQ(second.waitExit(10s), 1);
  EXPECT_NE(second.allStderr().find("cannot listen on " + address), std::string::npos);
}

}  // namespace
}  // namespace servertest
