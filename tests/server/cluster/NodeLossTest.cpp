// A node killed with SIGKILL: its players lose their connection, the other
// nodes' tables play on, and its rooms leave the directory within the
// heartbeat's expiry, and its chat users go offline for their friends.
#include <gtest/gtest.h>

#include "tests/server/app/ServerProcess.h"
#include "tests/server/cluster/ClusterFixture.h"

namespace servertest {
namespace {

using NodeLoss = ThreeNodes;

TEST_F(NodeLoss, AKilledNodesRoomsVanishAndTheOthersPlayOn) {
  testsupport::TempFolder data("ginrummy-node");
  ServerProcess doomed({"--listen", "127.0.0.1:0", "--data-dir", data.path().string(), "--redis", redis.url(),
                        "--node-id", "doomed", "--heartbeat-interval", "100", "--dev-auth"});
  const auto port = doomed.listeningPort(10s);
  ASSERT_TRUE(port.has_value()) << doomed.allStderr();
  ASSERT_TRUE(eventually([&] { return probe.keys("gr:node:doomed").size() == 1; }));

  // A table on the doomed node, and one on node a whose players came from
  // a and from b.
  auto lonely = relayClient(*port, "lonely");
  createRoom(*lonely, "on-doomed", {{"RT", text("knock")}}, {"RT"});
  auto host = relayClient(a->port(), "host");
  createRoom(*host, "on-a", {{"RT", text("noKnock")}}, {"RT"});
  auto guest = relayClient(b->port(), "guest");
  guest->send({{"op", "joinRoom"}, {"name", "on-a"}});
  const Json redirect = guest->expect("redirect");
  guest = relayClient(portOf(redirect["url"]), "guest");
  guest->send({{"op", "joinRoom"}, {"name", "on-a"}, {"redirected", true}});
  guest->expect("joined");
  host->expect("playerEntered");

  auto watcher = chatClient(b->port(), "watcher");
  watcher->send({{"op", "addFriends"}, {"users", {"doomedUser"}}});
  EXPECT_EQ(watcher->expect("status")["status"], 0);
  ASSERT_TRUE(eventually([&] { return probe.subscribers("gr:status:doomedUser") == 1; }));
  auto doomedUser = chatClient(*port, "doomedUser");
  EXPECT_EQ(watcher->expect("status")["status"], 2);

  const auto killedAt = std::chrono::steady_clock::now();
  kill(doomed.pid(), SIGKILL);
  EXPECT_TRUE(lonely->waitClosed(2s)) << "the doomed node's player kept a connection";

  ASSERT_TRUE(eventually([&] { return probe.keys("gr:room:*on-doomed").empty(); }, 3s))
      << "the dead node's room stayed in the directory";
  const auto gone = std::chrono::steady_clock::now() - killedAt;
  EXPECT_LT(gone, 2s);  // three heartbeats of 100 ms, and a sweep

  EXPECT_EQ(watcher->expect("status", 3s)["status"], 0);

  auto seeker = relayClient(c->port(), "seeker");
  seeker->send({{"op", "joinRandom"}, {"expected", {{"RT", text("knock")}}}, {"maxPlayers", 2}});
  expectError(*seeker, "noMatch");

  rpc(*host, "ThrowCard", "others", Json::array({integer(3)}));
  EXPECT_EQ(guest->expect("rpc")["method"], "ThrowCard");
  rpc(*guest, "PickCard", "others");
  EXPECT_EQ(host->expect("rpc")["method"], "PickCard");
}

}  // namespace
}  // namespace servertest
