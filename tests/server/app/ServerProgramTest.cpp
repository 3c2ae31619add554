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

namespace servertest {
namespace {

std::filesystem::path freshFolder(const std::string& name) {
  auto folder =
      std::filesystem::temp_directory_path() / ("ginrummy-server-test-" + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  return folder;
}

TEST(ServerProgram, PrintsItsAddressServesAndStopsCleanlyOnSigterm) {
  const auto dataDir = freshFolder("run");
  ServerProcess server({"--listen", "127.0.0.1:0", "--data-dir", dataDir.string()});
  const auto line = server.firstLine(10s);
  ASSERT_TRUE(line.has_value());
  std::smatch match;
  ASSERT_TRUE(std::regex_match(*line, match, std::regex("ginrummy-server listening on 127\\.0\\.0\\.1:([0-9]+)")))
      << *line;
  const auto port = static_cast<std::uint16_t>(std::stoi(match[1]));
  EXPECT_TRUE(std::filesystem::is_directory(dataDir));

  auto client = relayClient(port, "player");
  kill(server.pid(), SIGTERM);
  ASSERT_TRUE(client->waitClosed(5s));
  EXPECT_EQ(client->closeCode(), 1001);
  EXPECT_EQ(client->closeReason(), "server shutting down");
  EXPECT_EQ(server.waitExit(10s), 0);
  const std::string log = server.allStderr();
  EXPECT_NE(log.find("relay: connection 1 opened from 127.0.0.1:"), std::string::npos) << log;
  EXPECT_NE(log.find("closed: server shutting down"), std::string::npos) << log;
  std::filesystem::remove_all(dataDir);
}

TEST(ServerProgram, RejectsUnknownOptionsWithExitCodeTwo) {
  ServerProcess server({"--listen", "127.0.0.1:0", "--frobnicate"});
  EXPECT_EQ(server.waitExit(10s), 2);
  EXPECT_NE(server.allStderr().find("unknown option --frobnicate"), std::string::npos);
}

TEST(ServerProgram, ReportsAnAddressInUse) {
  ServerProcess first({"--listen", "127.0.0.1:0", "--data-dir", freshFolder("first").string()});
  const auto line = first.firstLine(10s);
  ASSERT_TRUE(line.has_value());
  const std::string address = line->substr(line->rfind(' ') + 1);
  ServerProcess second({"--listen", address, "--data-dir", freshFolder("second").string()});
  EXPECT_EQ(second.waitExit(10s), 1);
  EXPECT_NE(second.allStderr().find("cannot listen on " + address), std::string::npos);
  std::filesystem::remove_all(freshFolder("first"));
  std::filesystem::remove_all(freshFolder("second"));
}

}  // namespace
}  // namespace servertest
