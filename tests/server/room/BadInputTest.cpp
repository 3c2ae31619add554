// Faulty clients: malformed, oversized, binary or too many frames close only
// their own connection; invalid requests are answered with an error; silent
// connections are dropped after the idle limit. Message rates are measured on
// a clock the tests move by hand, so no result depends on the machine's speed.
#include <gtest/gtest.h>

#include <memory>

#include "base/TokenBucket.h"
#include "tests/server/room/RoomTestSupport.h"
#include "tests/server/support/TestServer.h"

namespace servertest {
namespace {

TEST(RelayBadFrames, CloseOnlyTheirOwnConnection) {
  auto options = testOptions();
  options.rateClock = std::make_shared<base::ManualClock>();  // stands still: no flood is ever slow enough
  TestServer server(options);
  // These two share a room as bystanders; a call from one to the other after each faulty client
  // shows that their connections still work.
  auto a = relayClient(server.port(), "a");
  auto b = relayClient(server.port(), "b");
  createRoom(*a, "table");
  joinRoom(*b, "table");
  // Makes sure that b is in the room before the first call to "others" is sent.
  a->expect("playerEntered");

  struct Case {
    const char* what;
    std::function<void(TestSocket&)> send;
    int code;
    std::string reason;
  };
  // In the NUL case the part before the NUL is a valid ping, so a parser that stopped there would
  // accept the message. The byte is added to a std::string, because a plain literal would end at
  // it.
  const Case cases[] = {
      {"not JSON", [](TestSocket& s) { s.sendText("{\"op\":"); }, 1008, "malformed message"},
      {"no op", [](TestSocket& s) { s.sendText("[1,2]"); }, 1008, "malformed message"},
      {"bytes after a NUL", [](TestSocket& s) { s.sendText(std::string(R"({"op":"ping","id":1})") + '\0' + "junk"); },
       1008, "malformed message"},
      {"binary", [](TestSocket& s) { s.sendBinary("\x01\x02"); }, 1003, "binary frames are not accepted"},
      {"oversized", [](TestSocket& s) { s.sendText(std::string(20'000, ' ')); }, 1009, ""},
      {"flood",
       [](TestSocket& s) {
         // Has to exceed the burst allowance, since nothing is earned back while the clock stands
         // still.
         for (int i = 0; i < 200; ++i) s.send({{"op", "ping"}});
       },
       1008, "too many messages"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto bad = relayClient(server.port(), "bad");
    // The faulty client is signed in and in a room of its own when it misbehaves, so the server
    // also has to clear away its place there.
    createRoom(*bad, std::string("bad-") + c.what);
    c.send(*bad);
    ASSERT_TRUE(bad->waitClosed());
    EXPECT_EQ(bad->closeCode(), c.code);
    if (!c.reason.empty()) {
      EXPECT_EQ(bad->closeReason(), c.reason);
    }

    rpc(*a, "still", "others");
    EXPECT_EQ(b->expect("rpc")["method"], "still");
  }
}

TEST(RelayRateLimit, ABurstThenTheRateOnTheServersClock) {
  const auto clock = std::make_shared<base::ManualClock>();
  auto options = testOptions();
  options.rateClock = clock;
  options.roomLimits.messagesPerSecond = 4;
  options.roomLimits.messageBurst = 10;
  TestServer server(options);
  auto client = relayClient(server.port(), "quick");  // "hello" is the first of the ten
  int id = 0;
  // Each pong is awaited and matched by its id, so the server has counted the ping before the
  // clock moves.
  const auto ping = [&] {
    client->send({{"op", "ping"}, {"id", id}});
    EXPECT_EQ(client->expect("pong")["id"], id);
    ++id;
  };
  for (int i = 0; i < 9; ++i) ping();
  clock->advance(std::chrono::milliseconds(500));  // two more at four a second
  ping();
  ping();
  EXPECT_FALSE(client->closed());

  // The thirteenth message: the burst of 10 and the 2 earned in half a second covered "hello" and
  // eleven pings.
  client->send({{"op", "ping"}, {"id", id}});
  ASSERT_TRUE(client->waitClosed());
  EXPECT_EQ(client->closeCode(), 1008);
  EXPECT_EQ(client->closeReason(), "too many messages");
}

TEST(RelayBadFrames, HelloMustComeFirstAndBeValid) {
  TestServer server;
  // A bare socket, because relayClient sends a "hello" of its own.
  TestSocket early(server.port(), "/relay");
  early.send({{"op", "joinRandom"}});
  ASSERT_TRUE(early.waitClosed());
  EXPECT_EQ(early.closeReason(), "expected \"hello\" first");

  TestSocket noVersion(server.port(), "/relay");
  noVersion.send({{"op", "hello"}, {"nickname", "x"}});
  ASSERT_TRUE(noVersion.waitClosed());
  EXPECT_EQ(noVersion.closeCode(), 1008);
}

TEST(RelayBadRequests, AreAnsweredWithoutClosing) {
  TestServer server;
  auto a = relayClient(server.port(), "a");
  // Property values are wrapped in an object whose key gives the type, such as "s" for a string.
  // The other faults are sizes, a room for no players and an unknown op.
  const Json requests[] = {
      {{"op", "createRoom"}, {"name", "x"}, {"maxPlayers", 0}},
      {{"op", "createRoom"}, {"name", std::string(65, 'n')}, {"maxPlayers", 2}},
      {{"op", "createRoom"}, {"name", "x"}, {"maxPlayers", 2}, {"props", {{"RT", "knock"}}}},  // untyped value
      {{"op", "createRoom"}, {"name", "x"}, {"maxPlayers", 2}, {"props", {{"RT", {{"s", std::string(300, 'k')}}}}}},
      {{"op", "joinRandom"}, {"expected", {{"who", {{"p", 1}}}}}},  // no player references in properties
      {{"op", "teleport"}},
  };
  for (const auto& request : requests) {
    SCOPED_TRACE(request.dump());
    a->send(request);
    expectError(*a, "badRequest");
  }
  // The calls below need a room, so that their content is all that can be wrong with them.
  createRoom(*a, "table");
  // Among the faults: text under the integer key "i", a number of about 1.1 * 10^12 that 32 bits
  // cannot hold, 65 arguments, and the target "player" without saying which one.
  const Json calls[] = {
      {{"op", "rpc"}, {"method", "m"}, {"target", "everyone"}},
      {{"op", "rpc"}, {"method", ""}, {"target", "all"}},
      {{"op", "rpc"}, {"method", "m"}, {"target", "all"}, {"args", {{{"i", "7"}}}}},
      {{"op", "rpc"}, {"method", "m"}, {"target", "all"}, {"args", {{{"i", 1LL << 40}}}}},
      {{"op", "rpc"}, {"method", "m"}, {"target", "all"}, {"args", Json(std::vector<Json>(65, integer(1)))}},
      {{"op", "rpc"}, {"method", "m"}, {"target", "player"}},
  };
  for (const auto& call : calls) {
    SCOPED_TRACE(call.dump());
    a->send(call);
    expectError(*a, "badRequest");
  }
  // All twelve requests went over this one connection.
  EXPECT_FALSE(a->closed());
}

TEST(RelayLimits, BufferedCallsAndRoomsAreBounded) {
  auto options = testOptions();
  options.roomLimits.maxRooms = 1;
  options.roomLimits.maxBufferedCallsPerRoom = 2;
  TestServer server(options);
  auto a = relayClient(server.port(), "a");
  createRoom(*a, "only");
  // The player is alone in the room, yet the calls count, since they are kept. Two fill the buffer
  // and the third is refused without closing the connection.
  for (int i = 0; i < 2; ++i) rpc(*a, "kept", "othersBuffered");
  rpc(*a, "one too many", "othersBuffered");
  expectError(*a, "bufferFull");

  auto b = relayClient(server.port(), "b");
  // The limit counts rooms on the whole server, so b is refused although it has created none.
  b->send({{"op", "createRoom"}, {"name", "second"}, {"maxPlayers", 2}});
  expectError(*b, "tooManyRooms");
}

TEST(RelayIdleLimit, SilentConnectionIsDroppedAndPingsKeepOneAlive) {
  // Idleness is measured on the server's clock, which the test moves.
  auto clock = std::make_shared<base::ManualClock>();
  auto options = testOptions();
  options.idleLimit = std::chrono::milliseconds(400);
  options.rateClock = clock;
  TestServer server(options);
  auto silent = relayClient(server.port(), "silent");
  auto talker = relayClient(server.port(), "talker");
  // Waits 600 ms of real time, longer than the idle limit of 400, while the server's clock stands
  // still.
  EXPECT_TRUE(silent->quiet(600ms)) << "no time passed on the server's clock";
  EXPECT_FALSE(silent->closed());
  // The clock moves 800 ms in all, twice the limit. The talker is never idle for more than 100 ms
  // of it, because each pong is awaited before the next step, while the silent client has sent
  // nothing since it signed in.
  for (int i = 0; i < 8; ++i) {
    clock->advance(100ms);
    talker->send({{"op", "ping"}, {"id", i}});
    EXPECT_EQ(talker->expect("pong")["id"], i);
  }
  // These waits are in real time and give the server a chance to act. The clock no longer moves,
  // so the talker cannot become idle meanwhile.
  EXPECT_TRUE(silent->waitClosed(5s));
  EXPECT_EQ(silent->closeCode(), 1008);
  EXPECT_TRUE(talker->quiet(300ms));
  EXPECT_FALSE(talker->closed());
}

}  // namespace
}  // namespace servertest
