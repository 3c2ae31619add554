// The room client against a real ginrummy-server on loopback.
#include <gtest/gtest.h>

#include "engine/net/RoomClient.h"
#include "tests/net/NetTestSupport.h"
#include "tests/server/support/TestServer.h"

namespace nettest {
namespace {

using engine::net::DisconnectCause;
using engine::net::PlayerRef;
using engine::net::RemoteCall;
using engine::net::RoomClient;
using engine::net::RoomOptions;
using engine::net::RoomPlayer;
using engine::net::RpcTarget;
using engine::net::Value;

// One client with a record of everything it was told.
struct Player {
  // The handlers capture this, so a Player has to stay at one address once it is built. The
  // fixture keeps its three as members and passes them by reference.
  Player(engine::net::IoThread& io, engine::MainThreadQueue& queue) : client(io, queue) {
    auto& e = client.events;
    e.onJoinedLobby = [this] { ++lobbyJoins; };
    e.onJoinedRoom = [this] { ++roomJoins; };
    // The three failure handlers share one list, so the prefix tells which request was refused: a
    // random match without a result is stored as "random:noMatch".
    e.onJoinRandomFailed = [this](const std::string& code, const std::string&) {
      failures.push_back("random:" + code);
    };
    e.onJoinRoomFailed = [this](const std::string& code, const std::string&) { failures.push_back("join:" + code); };
    e.onCreateRoomFailed = [this](const std::string& code, const std::string&) {
      failures.push_back("create:" + code);
    };
    e.onPlayerEntered = [this](const RoomPlayer& p) { entered.push_back(p.actor); };
    e.onPlayerLeft = [this](const RoomPlayer& p) { left.push_back(p.actor); };
    e.onMasterChanged = [this](const RoomPlayer& p) { masters.push_back(p.actor); };
    // Calls that the client runs locally for its own rpc land here as well as those from the
    // network. That is why a count can grow without a frame being run.
    e.onRemoteCall = [this](const RemoteCall& call) { calls.push_back(call); };
    e.onDisconnected = [this](DisconnectCause c, const std::string& reason) {
      cause = c;
      closeReason = reason;
      // Set last, so a wait that sees it true also finds the cause and the reason filled in. No
      // handler clears it; a test that expects a second disconnect resets it by hand.
      disconnected = true;
    };
  }

  RoomClient client;
  int lobbyJoins = 0;
  int roomJoins = 0;
  std::vector<std::string> failures;
  std::vector<int> entered, left, masters;
  std::vector<RemoteCall> calls;
  bool disconnected = false;
  // Starts as a valid cause, so checking it means something only once disconnected is true.
  DisconnectCause cause = DisconnectCause::ClientRequest;
  std::string closeReason;
};

class RoomClientTest : public ::testing::Test {
 protected:
  std::string url() const { return "ws://127.0.0.1:" + std::to_string(server->port()); }

  // Runs after the queue's pending work and before the condition is tested, so calls made just
  // before a wait leave in its first pass.
  void frame() {
    for (auto* p : {&a, &b, &c}) p->client.flush();
  }
  bool until(const std::function<bool()>& done) {
    return runFramesUntil(queue, done, [this] { frame(); });
  }

  // An ASSERT_ leaves just this function: the failure is recorded, but the calling test goes on.
  void connect(Player& p, const std::string& nickname, const std::string& version = "v4.1") {
    ASSERT_TRUE(p.client.connect(url(), version, nickname));
    ASSERT_TRUE(until([&] { return p.lobbyJoins > 0; }));
    EXPECT_TRUE(p.client.inLobby());
  }

  // a creates "table" (knock, for `size`), b joins it by random match.
  void seatTwo(int size = 2) {
    connect(a, "a");
    connect(b, "b");
    RoomOptions options;
    options.maxPlayers = size;
    options.props = {{"RT", Value{std::string("knock")}}};
    options.lobbyProps = {"RT"};
    ASSERT_TRUE(a.client.createRoom("table", options));
    // The table must exist before b searches, or b's random match would find nothing to join.
    ASSERT_TRUE(until([&] { return a.roomJoins == 1; }));
    ASSERT_TRUE(b.client.joinRandomRoom({{"RT", Value{std::string("knock")}}}, size));
    // Waits for both sides, because b can be in the room before a has been told. Tests may then
    // rely on a's view holding b too.
    ASSERT_TRUE(until([&] { return b.roomJoins == 1 && !a.entered.empty(); }));
  }

  // Held by pointer so that a test can replace or stop it. Declared first, it is destroyed last,
  // after the players, the I/O thread and the queue.
  std::unique_ptr<servertest::TestServer> server = std::make_unique<servertest::TestServer>();
  engine::MainThreadQueue queue;
  engine::net::IoThread io;
  Player a{io, queue}, b{io, queue}, c{io, queue};
};

TEST_F(RoomClientTest, MatchmakingSeatsPlayersWithActorsAndMaster) {
  // c connects as "v9", the others as "v4.1". With two players in a room for two, noMatch could
  // also come from a full table; roomMissing for a name that does exist is what shows the versions
  // kept apart.
  connect(c, "other version", "v9");
  seatTwo();
  EXPECT_EQ(a.client.localActor(), 1);
  EXPECT_EQ(b.client.localActor(), 2);
  EXPECT_TRUE(a.client.isMasterClient());
  EXPECT_FALSE(b.client.isMasterClient());
  ASSERT_EQ(b.client.players().size(), 2u);
  EXPECT_EQ(b.client.player(1)->nickname, "a");
  EXPECT_EQ(b.client.room().name, "table");
  EXPECT_EQ(std::get<std::string>(b.client.room().props.at("RT")), "knock");
  // A player's own arrival does not raise onPlayerEntered: a holds the 2 of b and not its own 1.
  EXPECT_EQ(a.entered, std::vector<int>{2});

  ASSERT_TRUE(c.client.joinRandomRoom({{"RT", Value{std::string("knock")}}}, 2));
  ASSERT_TRUE(until([&] { return !c.failures.empty(); }));
  EXPECT_EQ(c.failures, std::vector<std::string>{"random:noMatch"});
  EXPECT_TRUE(c.client.inLobby());  // and may try again
  ASSERT_TRUE(c.client.joinRoom("table"));
  ASSERT_TRUE(until([&] { return c.failures.size() == 2; }));
  EXPECT_EQ(c.failures.back(), "join:roomMissing");
}

TEST_F(RoomClientTest, CallsRunLocallyForAllAndArriveTypedAndStamped) {
  seatTwo();
  // One value of each kind used here, chosen to show damage on the way: a negative integer, a
  // string with commas up to its end, and 0.25, which a float holds exactly, so args can be
  // compared with ==.
  const std::vector<Value> args{Value{std::int32_t{-7}}, Value{true}, Value{0.25f}, Value{std::string("a,d,")},
                                Value{PlayerRef{2}}};
  ASSERT_TRUE(b.client.rpc("onWaitTimeOver", RpcTarget::all(), args));
  ASSERT_EQ(b.calls.size(), 1u);  // at once, inside the call
  EXPECT_EQ(b.calls[0].sender, 2);
  ASSERT_TRUE(until([&] { return !a.calls.empty(); }));
  EXPECT_EQ(a.calls[0].method, "onWaitTimeOver");
  EXPECT_EQ(a.calls[0].sender, 2);
  EXPECT_EQ(a.calls[0].args, args);

  ASSERT_TRUE(a.client.rpc("dealACK", RpcTarget::masterClient(), {Value{PlayerRef{1}}}));
  EXPECT_EQ(a.calls.size(), 2u);  // the master runs its own call to the master
  ASSERT_TRUE(b.client.rpc("dealACK", RpcTarget::masterClient(), {Value{PlayerRef{2}}}));
  EXPECT_EQ(b.calls.size(), 1u);
  ASSERT_TRUE(until([&] { return a.calls.size() == 3; }));
  // A call that must not come cannot be waited for, so some further frames run before b's count is
  // checked again. b is not the master, so its own call must not run at b.
  runFramesFor(queue, 100ms, [this] { frame(); });
  EXPECT_EQ(b.calls.size(), 1u);
}

TEST_F(RoomClientTest, NothingLeavesBeforeFlush) {
  seatTwo();
  ASSERT_TRUE(a.client.rpc("onPassByPlayer", RpcTarget::others()));
  // With no everyFrame nobody flushes, so the call stays with a. The wait below flushes and lets
  // it through.
  runFramesFor(queue, 100ms);  // frames without flush
  EXPECT_TRUE(b.calls.empty());
  ASSERT_TRUE(until([&] { return b.calls.size() == 1; }));
}

TEST_F(RoomClientTest, BufferedCallsReachLateJoiners) {
  // A size of 3 leaves a seat free for c.
  seatTwo(3);
  ASSERT_TRUE(a.client.rpc("onPublishBetAmount", RpcTarget::othersBuffered(),
                           {Value{std::int32_t{100}}, Value{std::int32_t{1}}}));
  // Once b has the call, it has passed through the server, so c joins after it was sent and can
  // get it only from the buffer.
  ASSERT_TRUE(until([&] { return b.calls.size() == 1; }));
  connect(c, "c");
  ASSERT_TRUE(c.client.joinRoom("table"));
  ASSERT_TRUE(until([&] { return c.calls.size() == 1; }));
  EXPECT_EQ(c.calls[0].sender, 1);
  EXPECT_EQ(c.roomJoins, 1);
}

TEST_F(RoomClientTest, MasterRoleMovesOnRequestAndWhenTheMasterLeaves) {
  seatTwo();
  EXPECT_FALSE(b.client.setMasterClient(1));  // not b's to give
  ASSERT_TRUE(a.client.setMasterClient(2));
  ASSERT_TRUE(until([&] { return !a.masters.empty() && !b.masters.empty(); }));
  EXPECT_TRUE(b.client.isMasterClient());
  // The role goes back to a so that a's departure has to move it again.
  ASSERT_TRUE(b.client.setMasterClient(1));
  ASSERT_TRUE(until([&] { return a.client.isMasterClient(); }));
  bool masterWhenLeftSeen = false;
  // This replaces the fixture's handler, so it must go on filling left, which the wait below
  // reads. The role is sampled inside the handler because a check after the wait could not tell
  // which change came first.
  b.client.events.onPlayerLeft = [&](const RoomPlayer& p) {
    b.left.push_back(p.actor);
    masterWhenLeftSeen = b.client.isMasterClient();
  };
  a.client.disconnect();
  ASSERT_TRUE(until([&] { return a.disconnected && !b.left.empty(); }));
  EXPECT_TRUE(masterWhenLeftSeen);  // already master while handling the departure
  EXPECT_EQ(a.cause, DisconnectCause::ClientRequest);
  EXPECT_EQ(b.left, std::vector<int>{1});
  EXPECT_TRUE(b.client.isMasterClient());
}

TEST_F(RoomClientTest, BackgroundTimeoutDisconnectsUnlessTheAppReturns) {
  seatTwo();
  a.client.setBackgroundTimeout(300ms);
  b.client.setBackgroundTimeout(300ms);
  b.client.setBackground(true);
  runFramesFor(queue, 100ms, [this] { frame(); });
  // b returns after 100 ms of its 300. a's own 300 ms start only now and end about 400 ms after b
  // went to the background, so b would be cut off as well if its countdown had not been stopped.
  b.client.setBackground(false);

  a.client.setBackground(true);
  ASSERT_TRUE(until([&] { return a.disconnected; }));
  EXPECT_EQ(a.cause, DisconnectCause::BackgroundTimeout);
  ASSERT_TRUE(until([&] { return !b.left.empty(); }));
  EXPECT_FALSE(b.disconnected);
  EXPECT_TRUE(b.client.isMasterClient());
  EXPECT_EQ(RoomClient::defaultBackgroundTimeout, std::chrono::seconds(60));
}

TEST_F(RoomClientTest, AClientThatOnlyReceivesStaysWithinTheServersIdleLimit) {
  auto options = servertest::testOptions();
  options.idleLimit = std::chrono::milliseconds(600);
  // Replaced before anyone connects; url() reads the port at each call, so the players reach the
  // new server.
  server = std::make_unique<servertest::TestServer>(options);
  // 200 ms fits three times into the idle limit of 600 ms.
  a.client.setKeepAliveInterval(200ms);
  seatTwo();
  a.client.setBackground(true);  // no more flushes from a: it only receives
  // 30 rounds of 50 ms make 1.5 s, two and a half times the idle limit, yet far below the 60 s
  // background timeout that a keeps here.
  for (int i = 0; i < 30; ++i) {
    b.client.rpc("onOtherPlayerPaused", RpcTarget::others(), {Value{std::int32_t{2}}, Value{true}});
    runFramesFor(queue, 50ms, [this] { b.client.flush(); });
  }
  EXPECT_FALSE(a.disconnected) << a.closeReason;
  // Fewer than the 30 sent, to leave room for calls still on their way when the loop ends.
  EXPECT_GE(a.calls.size(), 20u);
}

TEST_F(RoomClientTest, RoundTripTimeIsMeasured) {
  connect(a, "a");
  a.client.setPingInterval(5ms);
  ASSERT_TRUE(until([&] { return a.client.roundTripTime() > 0; }));
  EXPECT_LT(a.client.roundTripTime(), 1000);
}

TEST_F(RoomClientTest, DisconnectCausesAreReported) {
  // These refusals show in the return value at once, before a frame is run.
  EXPECT_FALSE(a.client.connect("http://127.0.0.1:1", "v4.1", "a"));
  EXPECT_FALSE(a.client.connect(url(), "", "a"));
  connect(a, "a");
  EXPECT_FALSE(a.client.connect(url(), "v4.1", "a"));  // already connected

  // From here on url() must not be called, since it reads the port through this pointer.
  server.reset();  // the server shuts down
  ASSERT_TRUE(until([&] { return a.disconnected; }));
  EXPECT_EQ(a.cause, DisconnectCause::ServerClosed);
  EXPECT_EQ(a.closeReason, "server shutting down");
  EXPECT_FALSE(a.client.isConnected());

  a.disconnected = false;
  // The address is well formed, so connect accepts it; the failure arrives later through
  // onDisconnected.
  ASSERT_TRUE(a.client.connect("ws://127.0.0.1:1", "v4.1", "a"));
  ASSERT_TRUE(until([&] { return a.disconnected; }));
  EXPECT_EQ(a.cause, DisconnectCause::ConnectFailed);
}

}  // namespace
}  // namespace nettest
