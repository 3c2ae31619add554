// The backend client against a real ginrummy-server on loopback: how each
// kind of failure reaches the game, and answers on one kept-alive connection.
#include <gtest/gtest.h>

#include <memory>

#include "engine/net/BackendClient.h"
#include "protocol/backend/BackendErrors.h"
#include "server/storage/OpenStorage.h"
#include "tests/net/NetTestSupport.h"
#include "tests/server/support/TestServer.h"
#include "tests/support/TempFolder.h"

namespace nettest {
namespace {

using engine::net::BackendClient;
using engine::net::BackendDone;
using engine::net::BackendError;
using engine::net::BackendResult;
using protocol::backend::ErrorCode;

// The data directory is what gives the test server its backend; a server started without one
// answers backend paths as unknown.
server::app::ServerOptions withBackend(const std::filesystem::path& dataDir) {
  auto options = servertest::testOptions();
  options.dataDir = dataDir;
  return options;
}

// Runs a fresh server and client for each test. Members are destroyed in reverse order, so the
// client goes before the I/O thread and the queue it was built on, and the server goes before its
// data folder.
class BackendClientTest : public ::testing::Test {
 protected:
  std::string url() const { return "http://127.0.0.1:" + std::to_string(server->port()); }
  BackendResult await(const std::function<void(BackendDone)>& start) { return awaitBackend(queue, start); }
  // A failed assertion here leaves only this helper, not the calling test, which would go on
  // without a session.
  void logIn() {
    ASSERT_TRUE(client.setServer(url()));
    const auto login = await([&](BackendDone done) { client.loginWithCustomId("player-1", true, done); });
    ASSERT_TRUE(login.ok()) << login.error->message;
  }

  testsupport::TempFolder data{"ginrummy-net-backend"};
  std::unique_ptr<servertest::TestServer> server = std::make_unique<servertest::TestServer>(withBackend(data.path()));
  engine::MainThreadQueue queue;
  engine::net::IoThread io;
  BackendClient client{io, queue};
};

TEST_F(BackendClientTest, AnEndedSessionIsNotAuthorised) {
  logIn();
  // Every session ends, as at expiry.
  server::storage::openStorage("sqlite:" + (data.path() / "backend.sqlite3").string())
      ->removeExpiredSessions(INT64_MAX);
  const auto refused = await([&](BackendDone done) { client.getTitleNews(5, done); });
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error->code, static_cast<int>(ErrorCode::NotAuthorized));
  EXPECT_FALSE(refused.error->message.empty());

  // Without a session the call must end in the same error code as with an ended one, so the game
  // can handle both alike.
  client.logout();
  const auto anonymous = await([&](BackendDone done) { client.getTitleNews(5, done); });
  ASSERT_FALSE(anonymous.ok());
  EXPECT_EQ(anonymous.error->code, static_cast<int>(ErrorCode::NotAuthorized));
}

TEST_F(BackendClientTest, BadValuesComeBackWithTheirDetails) {
  logIn();
  // The amount is invalid but the session is good, so the error is about the request and its
  // details name the offending field.
  const auto refused = await([&](BackendDone done) { client.addCurrency("CN", -5, done); });
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error->code, static_cast<int>(ErrorCode::InvalidRequest));
  EXPECT_TRUE(refused.error->details.contains("amount")) << refused.error->details.dump();
}

TEST_F(BackendClientTest, AServerThatIsGoneIsANetworkFailure) {
  logIn();  // leaves a kept-alive connection to the server
  // The client still holds its open connection, so the next call meets a dead peer and must report
  // that as a network failure instead of waiting for an answer.
  server.reset();
  const auto lost = await([&](BackendDone done) { client.getTitleData({}, done); });
  ASSERT_FALSE(lost.ok());
  EXPECT_EQ(lost.error->code, BackendError::networkFailure);

  // A client that was never given a server still calls back, with the same code as a lost one. The
  // callback matters, since the await helper depends on it.
  BackendClient unset(io, queue);
  EXPECT_EQ(await([&](BackendDone done) { unset.getTitleData({}, done); }).error->code, BackendError::networkFailure);
  // A WebSocket address is turned down at once; this client is given http addresses.
  EXPECT_FALSE(unset.setServer("ws://127.0.0.1:1"));
}

TEST_F(BackendClientTest, AServerWithoutTheBackendAnswersThatThePathIsUnknown) {
  // Default options, with no data directory, so this server runs without the backend.
  servertest::TestServer relayOnly;
  ASSERT_TRUE(client.setServer("http://127.0.0.1:" + std::to_string(relayOnly.port())));
  const auto answer = await([&](BackendDone done) { client.loginWithCustomId("player-1", true, done); });
  ASSERT_FALSE(answer.ok());
  // The server's own errors come in the backend's shape, so the client reads
  // the code instead of guessing from the HTTP status.
  EXPECT_EQ(answer.error->code, int(protocol::backend::ErrorCode::UnknownPath));
  EXPECT_EQ(answer.error->message, "no such resource");
  EXPECT_FALSE(client.isLoggedIn());
}

TEST_F(BackendClientTest, CallsAnswerInOrderAndNeverAfterTheClientIsGone) {
  logIn();
  std::vector<std::string> order;
  // The three calls are issued without waiting for one another. Reading back "3" shows that the
  // update took effect before the read, and the list shows that the callbacks ran in the order of
  // the calls.
  client.updateUserData({{"level", "3"}}, engine::net::DataPermission::Public,
                        [&](const BackendResult& r) { order.push_back(r.ok() ? "update" : "failed"); });
  client.getUserData("", {"level"}, [&](const BackendResult& r) {
    order.push_back(r.ok() ? r.data["data"]["level"]["value"].get<std::string>() : "failed");
  });
  client.getTitleNews(1, [&](const BackendResult& r) { order.push_back(r.ok() ? "news" : "failed"); });
  // Callbacks are delivered while the queue's frames run, so nothing is appended to the list until
  // this wait.
  ASSERT_TRUE(runFramesUntil(queue, [&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<std::string>{"update", "3", "news"}));

  bool called = false;
  {
    // The client is destroyed with its login still under way. The flag lives outside the block, so
    // a late callback would show up as a failed check.
    BackendClient shortLived(io, queue);
    ASSERT_TRUE(shortLived.setServer(url()));
    shortLived.loginWithCustomId("player-2", true, [&](const BackendResult&) { called = true; });
  }
  // Frames keep running long enough for an answer from loopback to arrive, so a callback that
  // outlived the client would have its chance to run.
  runFramesFor(queue, 300ms);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace nettest
