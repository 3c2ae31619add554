// ginrummy-server serving the game backend end to end: the program as a
// child process, the game's BackendClient over HTTP, the chat service signed
// in with the login's session ticket, and the operator's admin command.
#include <gtest/gtest.h>

#include <signal.h>

#include <memory>

#include "engine/net/BackendClient.h"
#include "engine/net/ChatClient.h"
#include "tests/net/NetTestSupport.h"
#include "tests/server/app/ServerProcess.h"
#include "tests/server/storage/support/PostgresServer.h"
#include "tests/support/TempFolder.h"

namespace servertest {
namespace {

using engine::net::BackendClient;
using engine::net::BackendDone;
using engine::net::BackendResult;

class BackendProgram : public ::testing::Test {
 protected:
  // `database` empty: the default SQLite file in the data folder.
  void startServer(const std::string& database = "") {
    // Port 0 lets the system choose a free port; the one really taken is read back from the
    // running program below.
    std::vector<std::string> args{"--listen", "127.0.0.1:0", "--data-dir", data.path().string()};
    if (!database.empty()) args.insert(args.end(), {"--db", database});
    server = std::make_unique<ServerProcess>(args);
    const auto listening = server->listeningPort(20s);
    ASSERT_TRUE(listening.has_value()) << server->allStderr();
    port = *listening;
    ASSERT_TRUE(client.setServer("http://127.0.0.1:" + std::to_string(port)));
  }

  // Runs the program a second time, as a short-lived command on the same data folder or database,
  // and returns its exit code, or -1 if none came within 20 s. The options stand before the word
  // "admin" and the command's own words after it.
  int admin(std::vector<std::string> words, const std::string& database = "") {
    std::vector<std::string> args{"--data-dir", data.path().string()};
    if (!database.empty()) args.insert(args.end(), {"--db", database});
    args.push_back("admin");
    args.insert(args.end(), words.begin(), words.end());
    ServerProcess command(args);
    return command.waitExit(20s).value_or(-1);
  }

  // Turns a call that answers through a callback into one that returns its result: `start` gets
  // the callback to pass on, and the queue is the one the client delivers to.
  BackendResult await(const std::function<void(BackendDone)>& start) { return nettest::awaitBackend(queue, start); }

  // `customId` must be new to the database, since the login has to report a newly created account.
  void logInNewPlayer(const std::string& customId) {
    const auto login = await([&](BackendDone done) { client.loginWithCustomId(customId, true, done); });
    ASSERT_TRUE(login.ok()) << login.error->message;
    EXPECT_TRUE(login.data["newlyCreated"].get<bool>());
    // The ticket is kept out of the login's data; the chat test gets it from
    // client.sessionTicket().
    EXPECT_FALSE(login.data.contains("sessionTicket"));
    EXPECT_TRUE(client.isLoggedIn());
    EXPECT_EQ(client.accountId(), login.data["accountId"]);
  }

  // Members are destroyed in reverse order: the server process goes before the client, the client
  // before the I/O thread and queue it refers to, and the data folder last.
  testsupport::TempFolder data{"ginrummy-app-backend"};
  engine::MainThreadQueue queue;
  engine::net::IoThread io;
  BackendClient client{io, queue};
  std::unique_ptr<ServerProcess> server;
  std::uint16_t port = 0;
};

TEST_F(BackendProgram, ServesTheGameBackendAndSignsChatInWithTheTicket) {
  startServer();
  logInNewPlayer("device-7f3a");
  const std::string me = client.accountId();

  // An empty ID asks for the caller's own account, as the check on accountId shows.
  const auto start = await([&](BackendDone done) { client.getAccountInfo("", done); });
  ASSERT_TRUE(start.ok());
  EXPECT_EQ(start.data["accountInfo"]["accountId"], me);
  ASSERT_TRUE(await([&](BackendDone done) { client.updateDisplayName("Zoë", done); }).ok());
  const auto coins = await([&](BackendDone done) { client.addCurrency("CN", 250, done); });
  ASSERT_TRUE(coins.ok());
  EXPECT_EQ(coins.data["balanceChange"], 250);
  ASSERT_TRUE(await([&](BackendDone done) { client.updateStatistics({{"HighScoreLeaderboard", 1234}}, done); }).ok());
  const auto top = await([&](BackendDone done) { client.getLeaderboard("HighScoreLeaderboard", 0, 10, done); });
  ASSERT_TRUE(top.ok());
  // The data folder is new for each test, so this player's score is the sole entry.
  ASSERT_EQ(top.data["entries"].size(), 1u);
  EXPECT_EQ(top.data["entries"][0]["displayName"], "Zoë");
  EXPECT_EQ(top.data["entries"][0]["statValue"], 1234);

  // The operator's command writes the same database the running server reads.
  ASSERT_EQ(admin({"title-data", "set", "PromoBanner", "https://example.org/banner.png"}), 0);
  const auto title = await([&](BackendDone done) { client.getTitleData({"PromoBanner"}, done); });
  ASSERT_TRUE(title.ok());
  EXPECT_EQ(title.data["data"]["PromoBanner"], "https://example.org/banner.png");

  // Chat takes the user ID from the ticket; a bare user ID is no session.
  engine::net::ChatClient withTicket(io, queue), withBareId(io, queue);
  std::string signedInAs;
  bool bareIdClosed = false;
  // The handlers are set before connect(), so no event can come too early for them.
  withTicket.events.onConnected = [&](const std::string& userId) { signedInAs = userId; };
  withBareId.events.onDisconnected = [&](engine::net::DisconnectCause, const std::string&) { bareIdClosed = true; };
  const std::string chatUrl = "ws://127.0.0.1:" + std::to_string(port);
  ASSERT_TRUE(withTicket.connect(chatUrl, client.sessionTicket()));
  // connect() succeeds for the bare ID as well, because it only starts the attempt; the refusal
  // arrives later as a disconnect event.
  ASSERT_TRUE(withBareId.connect(chatUrl, me));
  // Waits for both outcomes together, so the checks below do not depend on which connection is
  // settled first.
  ASSERT_TRUE(nettest::runFramesUntil(queue, [&] { return !signedInAs.empty() && bareIdClosed; }));
  EXPECT_EQ(signedInAs, me);
  EXPECT_FALSE(withBareId.isConnected());
}

TEST_F(BackendProgram, RunsOnPostgresql) {
  server::testing::PostgresServer postgres;
  const std::string database = postgres.createDatabase();
  // The command runs before the server has been started on this database, and the value must still
  // be there at the second login.
  ASSERT_EQ(admin({"title-data", "set", "WeeklyPrize", "500"}, database), 0);
  startServer(database);
  logInNewPlayer("device-pg-1");
  const std::string me = client.accountId();

  client.logout();
  // With `false` no account may be created, so this login succeeds only if the first one was
  // stored in the database.
  const auto again = await([&](BackendDone done) { client.loginWithCustomId("device-pg-1", false, done); });
  ASSERT_TRUE(again.ok()) << again.error->message;
  EXPECT_FALSE(again.data["newlyCreated"].get<bool>());
  EXPECT_EQ(client.accountId(), me);
  EXPECT_EQ(again.data["payload"]["titleData"]["WeeklyPrize"], "500");
  // The database address never reaches the log: it may hold a password.
  kill(server->pid(), SIGTERM);
  // Waiting for the exit means the log is complete when it is read.
  ASSERT_EQ(server->waitExit(10s), 0);
  const std::string log = server->allStderr();
  // This line must be present, or an empty log would pass the next check without proving anything.
  EXPECT_NE(log.find("backend on PostgreSQL"), std::string::npos) << log;
  EXPECT_EQ(log.find(database), std::string::npos) << log;
}

}  // namespace
}  // namespace servertest
