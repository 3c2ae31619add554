// The room client against nodes sharing a Redis: a join answered by another
// node is followed transparently, once, with the same lobby state, over TLS
// when the nodes serve it and never from wss:// to ws://.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>

#include "engine/net/RoomClient.h"
#include "tests/net/NetTestSupport.h"
#include "tests/server/cluster/ClusterFixture.h"
#include "tests/server/support/TestCertificate.h"

namespace nettest {
namespace {

using engine::net::DisconnectCause;
using engine::net::RemoteCall;
using engine::net::RoomClient;
using engine::net::RoomOptions;
using engine::net::RoomPlayer;
using engine::net::RpcTarget;
using engine::net::Value;

struct Player {
  Player(engine::net::IoThread& io, engine::MainThreadQueue& queue) : client(io, queue) {
    auto& e = client.events;
    e.onConnected = [this] { ++connects; };
    e.onJoinedLobby = [this] { ++lobbyJoins; };
    e.onJoinedRoom = [this] { ++roomJoins; };
    e.onJoinRandomFailed = [this](const std::string& code, const std::string&) {
      failures.push_back("random:" + code);
    };
    e.onJoinRoomFailed = [this](const std::string& code, const std::string&) { failures.push_back("join:" + code); };
    e.onPlayerEntered = [this](const RoomPlayer& p) { entered.push_back(p); };
    e.onRemoteCall = [this](const RemoteCall& call) { calls.push_back(call.method); };
    e.onDisconnected = [this](DisconnectCause, const std::string&) { disconnected = true; };
  }

  RoomClient client;
  int connects = 0, lobbyJoins = 0, roomJoins = 0;
  std::vector<std::string> failures;
  std::vector<RoomPlayer> entered;
  std::vector<std::string> calls;
  bool disconnected = false;
};

class RoomRedirect : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(servertest::eventually([this] { return probe.keys("gr:node:*").size() == 2; }));
  }

  static std::string url(const servertest::TestServer& node) { return "ws://127.0.0.1:" + std::to_string(node.port()); }
  void frame() {
    for (auto* p : {&a, &b, &c}) p->client.flush();
  }
  bool until(const std::function<bool()>& done) {
    return runFramesUntil(queue, done, [this] { frame(); });
  }
  void connect(Player& p, const servertest::TestServer& node, const std::string& nickname) {
    ASSERT_TRUE(p.client.connect(url(node), "v4.1", nickname));
    ASSERT_TRUE(until([&] { return p.lobbyJoins > 0; }));
  }

  servertest::RedisServer redis;
  servertest::RedisProbe probe{redis.port()};
  servertest::TestServer one{servertest::nodeOptions(redis, "one")};
  servertest::TestServer two{servertest::nodeOptions(redis, "two")};
  engine::MainThreadQueue queue;
  engine::net::IoThread io;
  Player a{io, queue}, b{io, queue}, c{io, queue};
};

TEST_F(RoomRedirect, PlayersOnDifferentNodesMeetByRandomMatchAsOnOneNode) {
  connect(a, one, "host");
  connect(b, two, "guest");
  RoomOptions options;
  options.props = {{"RT", Value{std::string("knock")}}};
  options.lobbyProps = {"RT"};
  ASSERT_TRUE(a.client.createRoom("table", options));
  ASSERT_TRUE(until([&] { return a.roomJoins == 1; }));

  ASSERT_TRUE(b.client.setPlayerProperties({{"avatar", Value{std::int32_t{7}}}}));
  ASSERT_TRUE(b.client.joinRandomRoom({{"RT", Value{std::string("knock")}}}, 2));
  ASSERT_TRUE(until([&] { return b.roomJoins == 1 && !a.entered.empty(); }));
  EXPECT_EQ(b.connects, 1);  // the move to the other node is not news
  EXPECT_EQ(b.lobbyJoins, 1);
  EXPECT_FALSE(b.disconnected);
  EXPECT_TRUE(b.failures.empty());
  EXPECT_EQ(b.client.room().name, "table");
  EXPECT_EQ(b.client.localActor(), 2);
  EXPECT_EQ(b.client.masterActor(), 1);
  EXPECT_EQ(a.entered.front().nickname, "guest");
  EXPECT_EQ(std::get<std::int32_t>(a.entered.front().props.at("avatar")), 7);  // the lobby state came along

  ASSERT_TRUE(a.client.rpc("ReceiveDeck", RpcTarget::others()));
  ASSERT_TRUE(b.client.rpc("dealACK", RpcTarget::masterClient()));
  ASSERT_TRUE(until([&] { return b.calls.size() == 1 && a.calls.size() == 1; }));
  EXPECT_EQ(b.calls.front(), "ReceiveDeck");
  EXPECT_EQ(a.calls.front(), "dealACK");
}

TEST_F(RoomRedirect, APrivateCodeOnTheOtherNodeIsJoinedAndAFullOneRefused) {
  connect(a, one, "host");
  connect(b, two, "friend");
  connect(c, two, "late");
  RoomOptions options;
  options.visible = false;
  ASSERT_TRUE(a.client.createRoom("4321", options));
  ASSERT_TRUE(until([&] { return a.roomJoins == 1; }));

  ASSERT_TRUE(b.client.joinRoom("4321"));
  ASSERT_TRUE(until([&] { return b.roomJoins == 1; }));
  EXPECT_EQ(b.lobbyJoins, 1);
  EXPECT_EQ(b.client.players().size(), 2u);

  ASSERT_TRUE(c.client.joinRoom("4321"));
  ASSERT_TRUE(until([&] { return !c.failures.empty(); }));
  EXPECT_EQ(c.failures, std::vector<std::string>{"join:roomFull"});
  EXPECT_TRUE(c.client.inLobby());

  // Back in the lobby after leaving, the guest is on the room's node now and
  // plays on from there like anyone else.
  ASSERT_TRUE(b.client.leaveRoom());
  ASSERT_TRUE(until([&] { return b.lobbyJoins == 2; }));
  ASSERT_TRUE(c.client.joinRoom("4321"));
  ASSERT_TRUE(until([&] { return c.roomJoins == 1; }));
}

// A node killed moments ago keeps its rooms listed until its heartbeat
// expires, and a redirect there finds no one: the client goes back to the
// node it came from, once, and is answered there from that node's own rooms,
// never seeing the connection lost.
TEST_F(RoomRedirect, ARedirectToANodeThatDoesNotAnswerFallsBackToItsOwnNodeOnce) {
  std::uint16_t deadPort = 0;
  {
    boost::asio::io_context context;
    boost::asio::ip::tcp::acceptor closed(context, {boost::asio::ip::make_address("127.0.0.1"), 0});
    deadPort = closed.local_endpoint().port();
  }
  probe.run({"SET", "gr:node:ghost",
             R"({"id":"ghost","url":"ws://127.0.0.1:)" + std::to_string(deadPort) + R"(/relay"})", "PX", "60000"});
  probe.run({"HSET",       "gr:room:4:v4.1:ghost-table",
             "node",       "ghost",
             "version",    "v4.1",
             "name",       "ghost-table",
             "seq",        "0",
             "maxPlayers", "2",
             "players",    "1",
             "open",       "1",
             "visible",    "1",
             "props",      R"({"RT":{"s":"knock"}})",
             "lobbyProps", R"(["RT"])"});
  probe.run({"ZADD", "gr:open:4:v4.1", "0", "ghost-table"});  // the oldest room

  connect(a, one, "host");
  connect(b, one, "guest");
  RoomOptions options;
  options.props = {{"RT", Value{std::string("knock")}}};
  options.lobbyProps = {"RT"};
  ASSERT_TRUE(a.client.createRoom("table", options));
  ASSERT_TRUE(until([&] { return a.roomJoins == 1; }));

  ASSERT_TRUE(b.client.setPlayerProperties({{"avatar", Value{std::int32_t{3}}}}));
  ASSERT_TRUE(b.client.joinRandomRoom({{"RT", Value{std::string("knock")}}}, 2));
  ASSERT_TRUE(until([&] { return b.roomJoins == 1 || b.disconnected || !b.failures.empty(); }));
  EXPECT_EQ(b.client.room().name, "table");
  EXPECT_FALSE(b.disconnected);
  EXPECT_TRUE(b.failures.empty());
  EXPECT_EQ(b.connects, 1);
  EXPECT_EQ(b.lobbyJoins, 1);
  EXPECT_EQ(b.client.nodeUrl(), url(one));
  ASSERT_TRUE(until([&] { return !a.entered.empty(); }));
  EXPECT_EQ(std::get<std::int32_t>(a.entered.front().props.at("avatar")), 3);

  // By name: the dead node's table is answered as missing, by the own node.
  connect(c, two, "late");
  ASSERT_TRUE(c.client.joinRoom("ghost-table"));
  ASSERT_TRUE(until([&] { return !c.failures.empty() || c.disconnected; }));
  EXPECT_EQ(c.failures, std::vector<std::string>{"join:roomMissing"});
  EXPECT_FALSE(c.disconnected);
  EXPECT_TRUE(c.client.inLobby());
  EXPECT_EQ(c.client.nodeUrl(), url(two));
}

}  // namespace
}  // namespace nettest

namespace nettest {
namespace {

// Nodes serving TLS send clients to wss:// addresses, and a client that came
// over TLS never follows a redirect to a plain one.
class SecureRedirect : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(servertest::eventually([this] { return probe.keys("gr:node:*").size() == 3; }));
  }
  server::app::ServerOptions secureNode(const std::string& id) {
    auto options = servertest::nodeOptions(redis, id);
    options.tlsCertificate = served.certificate;
    options.tlsKey = served.key;
    return options;
  }
  bool until(const std::function<bool()>& done) {
    return runFramesUntil(queue, done, [this] {
      for (auto* p : {&a, &b}) p->client.flush();
    });
  }

  testsupport::TempFolder data{"ginrummy-net-tls-nodes"};
  servertest::TestCertificate served = servertest::makeTestCertificate(data.path(), "served");
  servertest::RedisServer redis;
  servertest::RedisProbe probe{redis.port()};
  servertest::TestServer one{secureNode("one")};
  servertest::TestServer two{secureNode("two")};
  servertest::TestServer plain{servertest::nodeOptions(redis, "plain")};
  engine::MainThreadQueue queue;
  engine::net::IoThread io{engine::net::ClientSecurity{served.certificate, false}};
  Player a{io, queue}, b{io, queue};
};

TEST_F(SecureRedirect, TlsNodesRedirectToWssAndNeverToPlainAddresses) {
  const auto wss = [](const servertest::TestServer& node) { return "wss://127.0.0.1:" + std::to_string(node.port()); };
  ASSERT_TRUE(a.client.connect(wss(one), "v4.1", "host"));
  ASSERT_TRUE(b.client.connect(wss(two), "v4.1", "guest"));
  ASSERT_TRUE(until([&] { return a.lobbyJoins == 1 && b.lobbyJoins == 1; }));
  RoomOptions options;
  options.props = {{"RT", Value{std::string("knock")}}};
  options.lobbyProps = {"RT"};
  ASSERT_TRUE(a.client.createRoom("secure", options));
  ASSERT_TRUE(until([&] { return a.roomJoins == 1; }));
  ASSERT_TRUE(b.client.joinRandomRoom({{"RT", Value{std::string("knock")}}}, 2));
  ASSERT_TRUE(until([&] { return b.roomJoins == 1 && a.entered.size() == 1; }));
  ASSERT_TRUE(b.client.leaveRoom());
  ASSERT_TRUE(a.client.leaveRoom());
  ASSERT_TRUE(until([&] { return a.lobbyJoins == 2 && b.lobbyJoins == 2; }));

  // A room on the plain node: the redirect to ws:// is refused, the random
  // join fails as if no room were open, and the client stays connected.
  auto host = servertest::relayClient(plain.port(), "plain-host");
  host->send({{"op", "createRoom"},
              {"name", "in-the-clear"},
              {"maxPlayers", 2},
              {"props", {{"RT", {{"s", "noKnock"}}}}},
              {"lobbyProps", {"RT"}}});
  host->expect("joined");
  ASSERT_TRUE(b.client.joinRandomRoom({{"RT", Value{std::string("noKnock")}}}, 2));
  ASSERT_TRUE(until([&] { return !b.failures.empty(); }));
  EXPECT_EQ(b.failures, std::vector<std::string>{"random:noMatch"});
  EXPECT_TRUE(b.client.inLobby());
  EXPECT_FALSE(b.disconnected);
}

}  // namespace
}  // namespace nettest
