// The headless game against a real ginrummy-server with its backend on
// SQLite: `--login guest` makes and then finds the device's account, online
// autoplay logs in first so its games land on the account and its
// leaderboards, and over TLS the backend is trusted through --ca only.
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/net/BackendClient.h"
#include "tests/net/NetTestSupport.h"
#include "tests/online/OnlineTestSupport.h"
#include "tests/server/support/TestCertificate.h"
#include "tests/server/support/TestServer.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using onlinetest::lastLine;
using onlinetest::runGame;

server::app::ServerOptions withBackend(const fs::path& folder) {
  server::app::ServerOptions options = servertest::testOptions();
  options.dataDir = folder;
  return options;
}

// A fresh data folder that holds only the device identity of `from`: the
// same account, and nothing the device kept of it.
void copyDeviceIdentity(const fs::path& from, const fs::path& to) {
  fs::copy_file(from / "device-id", to / "device-id", fs::copy_options::overwrite_existing);
}

class HeadlessAccount : public ::testing::Test {
 protected:
  std::string login(const fs::path& dataDir, const std::string& server) const {
    return "--headless --login guest --data-dir " + dataDir.string() + " --server " + server;
  }
  std::string loopback() const { return "ws://127.0.0.1:" + std::to_string(server.port()); }

  testsupport::TempFolder serverData{"ginrummy-account-server"};
  servertest::TestServer server{withBackend(serverData.path())};
};

TEST_F(HeadlessAccount, OnlineAutoplayPlaysOnTheAccountAndReachesBothLeaderboards) {
  testsupport::TempFolder first{"ginrummy-account-a"}, second{"ginrummy-account-b"}, later{"ginrummy-account-c"};
  // The first login makes the account; the games are played on the same one.
  const nlohmann::json created = lastLine(runGame(login(first.path(), loopback())));
  ASSERT_TRUE(created.contains("backendId")) << created;
  EXPECT_EQ(created["isNewAccount"], true);
  EXPECT_EQ(created["gamesPlayed"], 0);

  const std::string common = "--headless --autoplay --online --games 1 --server " + loopback();
  auto one =
      std::async(std::launch::async, [&] { return runGame(common + " --seed 7 --data-dir " + first.path().string()); });
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  auto two = std::async(std::launch::async,
                        [&] { return runGame(common + " --seed 8 --data-dir " + second.path().string()); });
  const nlohmann::json a = lastLine(one.get());
  const nlohmann::json b = lastLine(two.get());
  ASSERT_TRUE(a.contains("backendId")) << a;
  ASSERT_TRUE(b.contains("backendId")) << b;
  ASSERT_EQ(a["games"], 1) << a;
  ASSERT_EQ(a["opponent"], "person") << a;
  EXPECT_EQ(a["backendId"], created["backendId"]);
  EXPECT_NE(a["backendId"], b["backendId"]);
  EXPECT_FALSE(a.contains("loginError")) << a;

  // Another launch of the first device, with nothing kept locally, reads the
  // game back from the service.
  copyDeviceIdentity(first.path(), later.path());
  const nlohmann::json after = lastLine(runGame(login(later.path(), loopback())));
  ASSERT_TRUE(after.contains("backendId")) << after;
  EXPECT_EQ(after["backendId"], created["backendId"]);
  EXPECT_EQ(after["isNewAccount"], false);
  EXPECT_EQ(after["gamesPlayed"], 1);
  EXPECT_EQ(after["gamesWon"], a["wins"][0]);
  EXPECT_EQ(after["xp"], 100) << "a game played is worth 100 points";
  EXPECT_EQ(after["coins"], a["coinsAfter"]);
  bool firstDealDone = false;
  for (const auto& achievement : after["achievements"])
    if (achievement["id"] == "play1game") firstDealDone = achievement["completed"] == true;
  EXPECT_TRUE(firstDealDone) << after["achievements"];

  // The winner is on both boards with one win, as another player sees them.
  const std::string winner = a["wins"][0] == 1 ? a["backendId"] : b["backendId"];
  engine::MainThreadQueue queue;
  engine::net::IoThread io;
  engine::net::BackendClient reader(io, queue);
  ASSERT_TRUE(reader.setServer("http://127.0.0.1:" + std::to_string(server.port())));
  ASSERT_TRUE(nettest::awaitBackend(queue, [&](auto done) { reader.loginWithCustomId("reader", true, done); }).ok());
  for (const char* board : {"HighScoreLeaderboard", "WeeklyLeaderboard"}) {
    const auto rows = nettest::awaitBackend(queue, [&](auto done) { reader.getLeaderboard(board, 0, 10, done); });
    ASSERT_TRUE(rows.ok()) << board;
    bool listed = false;
    for (const auto& row : rows.data["entries"])
      if (row["accountId"] == winner) listed = row["statValue"] == 1;
    EXPECT_TRUE(listed) << board << ": " << rows.data.dump();
  }
}

TEST(HeadlessAccountTls, TheBackendOverTlsIsTrustedThroughTheNamedAuthorityOnly) {
  testsupport::TempFolder folder{"ginrummy-account-tls"};
  const servertest::TestCertificate served = servertest::makeTestCertificate(folder.path(), "served");
  server::app::ServerOptions options = withBackend(folder.path() / "server");
  options.tlsCertificate = served.certificate;
  options.tlsKey = served.key;
  servertest::TestServer server(options);
  const std::string address = "wss://localhost:" + std::to_string(server.port());
  testsupport::TempFolder device{"ginrummy-account-tls-device"};
  const std::string login = "--headless --login guest --data-dir " + device.path().string() + " --server " + address;

  const nlohmann::json trusted = lastLine(runGame(login + " --ca " + served.certificate.string()));
  ASSERT_TRUE(trusted.contains("backendId")) << trusted;
  EXPECT_EQ(trusted["isNewAccount"], true);

  // The system's authorities do not know the test's certificate.
  const nlohmann::json refused = lastLine(runGame(login));
  EXPECT_TRUE(refused.contains("error")) << refused;
  EXPECT_FALSE(refused.contains("backendId")) << refused;
}

}  // namespace
