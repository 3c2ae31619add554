// PostgreSQL killed under a serving ginrummy-server and started again: while
// it is down backend calls are answered 1123 and the relay goes on; once it
// is back the backend serves again, and every write that was acknowledged
// before the crash is there.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>

#include "engine/net/BackendClient.h"
#include "tests/net/NetTestSupport.h"
#include "tests/server/storage/support/PostgresServer.h"
#include "tests/server/support/TestServer.h"
#include "tests/server/support/TestSocket.h"

namespace servertest {
namespace {

using engine::net::BackendDone;
using engine::net::BackendResult;
using engine::net::DataPermission;

TEST(DatabaseCrash, AcknowledgedWritesSurviveAKilledPostgresqlAndTheRelayGoesOn) {
  server::testing::PostgresServer postgres(true);
  auto options = testOptions();
  options.databaseUrl = postgres.createDatabase();
  TestServer server(options);
  engine::MainThreadQueue queue;
  engine::net::IoThread io;
  engine::net::BackendClient backend(io, queue);
  ASSERT_TRUE(backend.setServer("http://127.0.0.1:" + std::to_string(server.port())));
  const auto await = [&](const std::function<void(BackendDone)>& start) { return nettest::awaitBackend(queue, start); };
  const auto write = [&](const std::string& key, const std::string& value) {
    return await([&](BackendDone done) { backend.updateUserData({{key, value}}, DataPermission::Private, done); });
  };
  ASSERT_TRUE(await([&](BackendDone done) { backend.loginWithCustomId("crash-device", true, done); }).ok());
  std::map<std::string, std::string> acknowledged;
  for (int i = 0; i < 5; ++i) {
    const std::string key = "before" + std::to_string(i);
    ASSERT_TRUE(write(key, "v" + std::to_string(i)).ok());
    acknowledged[key] = "v" + std::to_string(i);
  }
  auto relay = relayClient(server.port(), "steady");

  postgres.kill();
  const auto down = write("during", "lost?");
  ASSERT_FALSE(down.ok());
  EXPECT_EQ(down.error->code, 1123) << down.error->message;
  relay->send({{"op", "ping"}, {"id", 1}});
  EXPECT_TRUE(relay->receive().has_value()) << "the relay goes on without the database";
  auto newcomer = relayClient(server.port(), "newcomer");  // and takes new players

  postgres.restart();
  BackendResult again;
  for (int attempt = 0; attempt < 50; ++attempt) {  // the first call may find the old connection dead
    again = write("after", "back");
    if (again.ok()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(again.ok()) << again.error->message;
  acknowledged["after"] = "back";
  const auto stored = await([&](BackendDone done) { backend.getUserData("", {}, done); });
  ASSERT_TRUE(stored.ok()) << stored.error->message;
  for (const auto& [key, value] : acknowledged) {
    ASSERT_TRUE(stored.data["data"].contains(key)) << key << " was acknowledged and is gone";
    EXPECT_EQ(stored.data["data"][key]["value"], value);
  }
}

}  // namespace
}  // namespace servertest
