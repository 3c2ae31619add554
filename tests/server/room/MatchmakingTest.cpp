// Random matchmaking by lobby-listed properties, size and application
// version; rooms by name and their failures.
#include <gtest/gtest.h>

#include "tests/server/room/RoomTestSupport.h"
#include "tests/server/support/TestServer.h"

namespace servertest {
namespace {

// Each test gets its own server, so room names such as "0567" can recur between tests. The server
// is declared before the port because members are initialised in declaration order and the port is
// read from it.
class Matchmaking : public ::testing::Test {
 protected:
  TestServer server;
  std::uint16_t port = server.port();
};

// Three rooms hold the same text value, but just one may match. The private room lists its value
// under PRT, not RT, and the third room has RT but lists no property for the lobby.
TEST_F(Matchmaking, RandomJoinMatchesListedPropertiesSizeAndVersion) {
  auto host = relayClient(port, "host");
  createRoom(*host, "CBRoom0.016", {{"RT", text("knock")}}, {"RT"});
  auto privateHost = relayClient(port, "friend");
  createRoom(*privateHost, "0567", {{"PRT", text("knock")}, {"Private", text("1")}}, {"PRT", "Private"});
  auto unlisted = relayClient(port, "unlisted");
  createRoom(*unlisted, "hidden-prop", {{"RT", text("knock")}}, Json::array());

  struct Case {
    const char* what;
    std::string version;
    Json expected;
    int maxPlayers;
  };
  // Each row spoils one part of the request that succeeds further down. The last row keeps the key
  // RT but sends {"i":1} in place of {"s":"knock"}, so the type tag counts in the comparison.
  const Case misses[] = {
      {"other table type", "v4.1", {{"RT", text("noKnock")}}, 2},
      {"other version", "v4.2", {{"RT", text("knock")}}, 2},
      {"other size", "v4.1", {{"RT", text("knock")}}, 3},
      {"typed value differs", "v4.1", {{"RT", integer(1)}}, 2},
  };
  for (const auto& c : misses) {
    SCOPED_TRACE(c.what);
    auto seeker = relayClient(port, "seeker", c.version);
    seeker->send({{"op", "joinRandom"}, {"expected", c.expected}, {"maxPlayers", c.maxPlayers}});
    expectError(*seeker, "noMatch");
  }

  // The misses must have left the room untouched: this guest still becomes actor 2. It takes the
  // second of two seats, which is why the same request from the next client fails.
  auto guest = relayClient(port, "guest");
  guest->send({{"op", "joinRandom"}, {"expected", {{"RT", text("knock")}}}, {"maxPlayers", 2}});
  const Json joined = guest->expect("joined");
  EXPECT_EQ(joined["room"]["name"], "CBRoom0.016");  // never the private table or the unlisted one
  EXPECT_EQ(joined["actor"], 2);
  EXPECT_EQ(joined["master"], 1);
  ASSERT_EQ(joined["players"].size(), 2u);
  EXPECT_EQ(joined["players"][0]["nickname"], "host");
  const Json entered = host->expect("playerEntered");
  EXPECT_EQ(entered["player"]["actor"], 2);
  EXPECT_EQ(entered["player"]["nickname"], "guest");

  // Full now: the next seeker finds nothing.
  auto late = relayClient(port, "late");
  late->send({{"op", "joinRandom"}, {"expected", {{"RT", text("knock")}}}, {"maxPlayers", 2}});
  expectError(*late, "noMatch");
}

TEST_F(Matchmaking, ClosedOrHiddenRoomsAreNotMatchedAtRandom) {
  auto host = relayClient(port, "host");
  createRoom(*host, "room", {{"RT", text("knock")}}, {"RT"});
  // Only visibility changes here; the room stays open. Waiting for the roomFlags event makes sure
  // the server has applied the change before the seeker asks.
  host->send({{"op", "setRoomFlags"}, {"open", true}, {"visible", false}});
  EXPECT_EQ(host->expect("roomFlags")["visible"], false);

  auto seeker = relayClient(port, "seeker");
  // No maxPlayers is sent, so a size mismatch cannot be the cause of the miss.
  seeker->send({{"op", "joinRandom"}, {"expected", {{"RT", text("knock")}}}});
  expectError(*seeker, "noMatch");
  joinRoom(*seeker, "room");  // by name it is still reachable
}

TEST_F(Matchmaking, RoomsByNameReportEveryFailure) {
  auto host = relayClient(port, "host");
  createRoom(*host, "0567");
  auto other = relayClient(port, "other");
  other->send({{"op", "createRoom"}, {"name", "0567"}, {"maxPlayers", 2}});
  expectError(*other, "nameTaken");
  other->send({{"op", "joinRoom"}, {"name", "1234"}});
  expectError(*other, "roomMissing");

  auto otherVersion = relayClient(port, "old", "v3.0");
  otherVersion->send({{"op", "joinRoom"}, {"name", "0567"}});
  expectError(*otherVersion, "roomMissing");  // versions never meet
  createRoom(*otherVersion, "0567");          // and the name is free there

  // createRoom defaults to two seats, so the host and this player fill the room and the third
  // client gets roomFull.
  joinRoom(*other, "0567");
  host->expect("playerEntered");
  auto third = relayClient(port, "third");
  third->send({{"op", "joinRoom"}, {"name", "0567"}});
  expectError(*third, "roomFull");

  // A seat has to be free again before the room is closed. Otherwise the last join could fail for
  // being full and would not show that roomClosed is reported.
  other->send({{"op", "leaveRoom"}});
  other->expect("leftRoom");
  other->expect("joinedLobby");
  host->expect("playerLeft");
  host->send({{"op", "setRoomFlags"}, {"open", false}});
  host->expect("roomFlags");
  third->send({{"op", "joinRoom"}, {"name", "0567"}});
  expectError(*third, "roomClosed");
}

TEST_F(Matchmaking, EmptyRoomIsRemovedAndItsNameFreed) {
  auto host = relayClient(port, "host");
  createRoom(*host, "0567");
  // The host is the only player, so its leaving empties the room. Both replies are awaited before
  // the next client claims the name, or the create could race with the removal.
  host->send({{"op", "leaveRoom"}});
  host->expect("leftRoom");
  host->expect("joinedLobby");
  auto next = relayClient(port, "next");
  const Json joined = createRoom(*next, "0567");
  EXPECT_EQ(joined["actor"], 1);  // a fresh room, numbered from 1 again
}

}  // namespace
}  // namespace servertest
