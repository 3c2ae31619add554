// A node killed with SIGKILL: its players lose their connection, the other
// nodes' tables play on, its rooms leave the directory within the
// heartbeat's expiry and its chat users go offline for their friends. The
// operator's list of live nodes, and the one a node's welcome gives clients.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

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

  ASSERT_TRUE(eventually([&] { return probe.keys("gr:room:*on-doomed").empty(); }, 10s))
      << "the dead node's room stayed in the directory";
  const auto gone = std::chrono::steady_clock::now() - killedAt;
  // Three heartbeats of 100 ms and a sweep, about 0.4 s; the bound leaves a
  // loaded machine room and still fails a room that stays.
  EXPECT_LT(gone, 5s);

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

namespace servertest {
namespace {

TEST_F(NodeLoss, AdminNodesListsTheLiveNodesWithTheirCounts) {
  auto host = relayClient(b->port(), "host");
  createRoom(*host, "counted");
  testsupport::TempFolder data("ginrummy-admin");
  ServerProcess admin({"--data-dir", data.path().string(), "admin", "nodes", "--redis", redis.url()});
  ASSERT_EQ(admin.waitExit(20s), 0) << admin.allStderr();
  std::vector<Json> nodes;
  std::istringstream lines(admin.allStdout());
  for (std::string line; std::getline(lines, line);) nodes.push_back(Json::parse(line));
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0]["id"], "a");
  EXPECT_EQ(nodes[1]["id"], "b");
  EXPECT_EQ(nodes[2]["id"], "c");
  EXPECT_EQ(nodes[1]["url"], "ws://127.0.0.1:" + std::to_string(b->port()) + "/relay");
  EXPECT_EQ(nodes[1]["sharedRooms"], 1);
  EXPECT_EQ(nodes[0]["sharedRooms"], 0);
  ASSERT_TRUE(eventually([&] {  // the heartbeat carries the counts
    ServerProcess again({"--data-dir", data.path().string(), "admin", "nodes", "--redis", redis.url()});
    again.waitExit(20s);
    return again.allStdout().find("\"relayClients\":1") != std::string::npos;
  }));
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

// What a fresh connection to `port` is told of the live nodes.
std::vector<std::string> welcomedNodes(std::uint16_t port) {
  TestSocket socket(port, "/relay");
  socket.send({{"op", "hello"}, {"version", "v4.1"}, {"nickname", "n"}});
  const Json welcome = socket.expect("welcome");
  return welcome.value("nodes", std::vector<std::string>{});
}

std::string relayOf(std::uint16_t port) { return "ws://127.0.0.1:" + std::to_string(port) + "/relay"; }

TEST_F(NodeLoss, TheWelcomeNamesTheLiveNodesItselfFirstAndForgetsAKilledOne) {
  testsupport::TempFolder data("ginrummy-node");
  ServerProcess doomed({"--listen", "127.0.0.1:0", "--data-dir", data.path().string(), "--redis", redis.url(),
                        "--node-id", "doomed", "--heartbeat-interval", "100"});
  const auto port = doomed.listeningPort(10s);
  ASSERT_TRUE(port.has_value()) << doomed.allStderr();
  std::vector<std::string> all{relayOf(a->port()), relayOf(b->port()), relayOf(c->port()), relayOf(*port)};
  std::sort(all.begin() + 1, all.end());
  ASSERT_TRUE(eventually([&] { return welcomedNodes(a->port()) == all; }, 3s)) << Json(welcomedNodes(a->port())).dump();
  std::vector<std::string> fromDoomed;
  EXPECT_TRUE(eventually([&] { return (fromDoomed = welcomedNodes(*port)).size() == 4; }, 3s));
  ASSERT_FALSE(fromDoomed.empty());
  EXPECT_EQ(fromDoomed.front(), relayOf(*port));

  kill(doomed.pid(), SIGKILL);
  all.erase(std::find(all.begin(), all.end(), relayOf(*port)));
  EXPECT_TRUE(eventually([&] { return welcomedNodes(a->port()) == all; }, 3s)) << Json(welcomedNodes(a->port())).dump();
}

TEST(SingleServer, TheWelcomeNamesNoNodes) {
  TestServer alone;
  EXPECT_TRUE(welcomedNodes(alone.port()).empty());
}

}  // namespace
}  // namespace servertest
