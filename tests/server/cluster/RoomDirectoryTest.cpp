// Rooms shared by three nodes through Redis: random matchmaking and private
// codes across nodes answered with a redirect to the room's node, the oldest
// room first and versions apart as on one node; a node that stops beating
// leaves the directory; a restarted Redis learns the rooms again.
#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "tests/server/cluster/ClusterFixture.h"

namespace servertest {
namespace {

Json knockRoom() { return {{"RT", text("knock")}}; }

Json joinRandomKnock() { return {{"op", "joinRandom"}, {"expected", knockRoom()}, {"maxPlayers", 2}}; }

// Follows a redirect as the client library does: hello on the named node,
// then the same request marked as redirected.
std::unique_ptr<TestSocket> follow(const Json& redirect, const std::string& nickname, Json request,
                                   const std::string& version = "v4.1") {
  auto socket = relayClient(portOf(redirect["url"].get<std::string>()), nickname, version);
  request["redirected"] = true;
  if (request["op"] == "joinRandom") request["room"] = redirect["room"];
  socket->send(request);
  return socket;
}

using RoomDirectory = ThreeNodes;

TEST_F(RoomDirectory, PlayersOfDifferentNodesMeetByRandomMatchAndPlay) {
  auto host = relayClient(a->port(), "host");
  createRoom(*host, "CBRoom1", knockRoom(), {"RT"});

  auto guest = relayClient(b->port(), "guest");
  guest->send(joinRandomKnock());
  const Json redirect = guest->expect("redirect");
  EXPECT_EQ(redirect["request"], "joinRandom");
  EXPECT_EQ(redirect["room"], "CBRoom1");
  EXPECT_EQ(redirect["url"], "ws://127.0.0.1:" + std::to_string(a->port()) + "/relay");

  auto moved = follow(redirect, "guest", joinRandomKnock());
  const Json joined = moved->expect("joined");
  EXPECT_EQ(joined["room"]["name"], "CBRoom1");
  EXPECT_EQ(joined["actor"], 2);
  EXPECT_EQ(host->expect("playerEntered")["player"]["nickname"], "guest");

  rpc(*host, "ReceiveDeck", "others", Json::array({text("10,s,")}));
  EXPECT_EQ(moved->expect("rpc")["method"], "ReceiveDeck");
  rpc(*moved, "ThrowCard", "others", Json::array({integer(7)}));
  EXPECT_EQ(host->expect("rpc")["sender"], 2);

  // Full now: a third player anywhere finds no room.
  auto third = relayClient(c->port(), "third");
  third->send(joinRandomKnock());
  expectError(*third, "noMatch");
}

TEST_F(RoomDirectory, OldestRoomFirstAndVersionsApartAcrossNodes) {
  auto older = relayClient(c->port(), "older");
  createRoom(*older, "first", knockRoom(), {"RT"});
  auto newer = relayClient(a->port(), "newer");
  createRoom(*newer, "second", knockRoom(), {"RT"});
  auto otherVersion = relayClient(b->port(), "other", "v9.9");
  createRoom(*otherVersion, "third", knockRoom(), {"RT"});

  struct Case {
    const char* what;
    std::string version;
    std::string room;  // empty: no match
    std::uint16_t node;
  };
  const Case cases[] = {
      {"the oldest room, on another node", "v4.1", "first", c->port()},
      {"then the next oldest", "v4.1", "second", a->port()},
      {"the other version's own room", "v9.9", "third", b->port()},
      {"nothing left for the first version", "v4.1", "", 0},
      {"nothing for a version without rooms", "v1.0", "", 0},
  };
  std::vector<std::unique_ptr<TestSocket>> seated;
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    auto seeker = relayClient(b->port(), "seeker", t.version);
    seeker->send(joinRandomKnock());
    const Json reply = seeker->receive().value_or(Json::object());
    if (t.room.empty()) {
      EXPECT_EQ(reply.value("code", ""), "noMatch") << reply.dump();
      continue;
    }
    if (t.node == b->port()) {  // a room of the node itself: joined at once
      EXPECT_EQ(reply.value("op", ""), "joined") << reply.dump();
      seated.push_back(std::move(seeker));
      continue;
    }
    ASSERT_EQ(reply.value("op", ""), "redirect") << reply.dump();
    EXPECT_EQ(reply["room"], t.room);
    EXPECT_EQ(portOf(reply["url"]), t.node);
    auto moved = follow(reply, "seeker", joinRandomKnock(), t.version);
    EXPECT_EQ(moved->expect("joined")["room"]["name"], t.room);
    seated.push_back(std::move(moved));
  }
}

// A random join reads the open rooms of its version only: full rooms, rooms
// of other versions and invisible ones add nothing to its work in Redis.
TEST_F(RoomDirectory, ARandomJoinsWorkInRedisDoesNotGrowWithTheRooms) {
  const auto joinWork = [this](std::uint16_t node, const std::string& nickname) {
    probe.resetCommandCounts();
    auto seeker = relayClient(node, nickname);
    seeker->send(joinRandomKnock());
    seeker->expect("redirect");
    // Every room a join looks at is one HMGET; nothing walks the keys.
    return std::make_pair(probe.commandCount("hmget"), probe.commandCount("scan") + probe.commandCount("keys"));
  };

  auto open = relayClient(a->port(), "open");
  createRoom(*open, "the-open-one", knockRoom(), {"RT"});
  const auto [alone, walkedAlone] = joinWork(b->port(), "seeker1");

  // Many full rooms of the same version and properties on every node, rooms
  // of another version and private tables.
  std::vector<std::unique_ptr<TestSocket>> seated;
  constexpr int kFullRooms = 24;
  for (int i = 0; i < kFullRooms; ++i) {
    const std::uint16_t node = std::array{a->port(), b->port(), c->port()}[i % 3];
    const std::string name = "full-" + std::to_string(i);
    seated.push_back(relayClient(node, "host"));
    createRoom(*seated.back(), name, knockRoom(), {"RT"});
    seated.push_back(relayClient(node, "guest"));
    seated.back()->send({{"op", "joinRoom"}, {"name", name}});
    seated.back()->expect("joined");
    seated.push_back(relayClient(node, "other", "v9.9"));
    createRoom(*seated.back(), "other-" + std::to_string(i), knockRoom(), {"RT"});
    seated.push_back(relayClient(node, "private"));
    seated.back()->send({{"op", "createRoom"},
                         {"name", "code-" + std::to_string(i)},
                         {"maxPlayers", 2},
                         {"visible", false},
                         {"props", knockRoom()},
                         {"lobbyProps", {"RT"}}});
    seated.back()->expect("joined");
  }
  ASSERT_TRUE(eventually([&] { return probe.keys("gr:room:*").size() >= 1 + 3 * kFullRooms; }));
  const auto [crowded, walkedCrowded] = joinWork(c->port(), "seeker2");

  EXPECT_EQ(alone, 1);
  EXPECT_EQ(crowded, alone);
  EXPECT_EQ(walkedAlone, 0);
  EXPECT_EQ(walkedCrowded, 0);
}

TEST_F(RoomDirectory, PrivateCodesAreOneNamespaceAcrossNodes) {
  auto host = relayClient(a->port(), "host");
  host->send({{"op", "createRoom"},
              {"name", "0567"},
              {"maxPlayers", 2},
              {"visible", false},
              {"props", {{"Private", text("1")}}},
              {"lobbyProps", {"Private"}}});
  host->expect("joined");

  auto rival = relayClient(c->port(), "rival");
  rival->send({{"op", "createRoom"}, {"name", "0567"}, {"maxPlayers", 2}});
  expectError(*rival, "nameTaken");

  auto random = relayClient(c->port(), "random");
  random->send({{"op", "joinRandom"}, {"expected", {{"Private", text("1")}}}, {"maxPlayers", 2}});
  expectError(*random, "noMatch");  // invisible rooms are for their code only

  auto missing = relayClient(b->port(), "lost");
  missing->send({{"op", "joinRoom"}, {"name", "9999"}});
  expectError(*missing, "roomMissing");

  auto friendly = relayClient(b->port(), "friend");
  const Json joinByCode{{"op", "joinRoom"}, {"name", "0567"}};
  friendly->send(joinByCode);
  const Json redirect = friendly->expect("redirect");
  EXPECT_EQ(redirect["request"], "joinRoom");
  auto moved = follow(redirect, "friend", joinByCode);
  EXPECT_EQ(moved->expect("joined")["room"]["name"], "0567");
  host->expect("playerEntered");

  auto late = relayClient(c->port(), "late");
  late->send(joinByCode);
  expectError(*late, "roomFull");

  // Once the host's table is gone, its code is free on every node.
  host.reset();
  moved.reset();
  ASSERT_TRUE(eventually([&] { return probe.keys("gr:room:*0567").empty(); }));
  rival->send({{"op", "createRoom"}, {"name", "0567"}, {"maxPlayers", 2}});
  rival->expect("joined");
}

TEST_F(RoomDirectory, ARestartedRedisLearnsTheRoomsAgain) {
  auto host = relayClient(a->port(), "host");
  createRoom(*host, "kept", knockRoom(), {"RT"});
  redis.restart();
  ASSERT_TRUE(eventually([&] { return probe.keys("gr:node:*").size() == 3 && !probe.keys("gr:room:*kept").empty(); }))
      << "the nodes did not announce themselves and their rooms again";

  auto guest = relayClient(c->port(), "guest");
  guest->send(joinRandomKnock());
  const Json redirect = guest->expect("redirect");
  EXPECT_EQ(redirect["room"], "kept");
  auto moved = follow(redirect, "guest", joinRandomKnock());
  moved->expect("joined");

  // New rooms are shared again too.
  auto next = relayClient(b->port(), "next");
  createRoom(*next, "after", knockRoom(), {"RT"});
  auto seeker = relayClient(c->port(), "seeker");
  seeker->send(joinRandomKnock());
  EXPECT_EQ(seeker->expect("redirect")["room"], "after");
}

TEST_F(RoomDirectory, AHungRedisCountsAsLostAndTheNodeServesItsOwnRooms) {
  auto host = relayClient(a->port(), "host");
  createRoom(*host, "mine", knockRoom(), {"RT"});
  redis.pause();
  auto guest = relayClient(a->port(), "guest");
  guest->send(joinRandomKnock());
  // Answered once the node gives up on Redis (its reply limit), from its own rooms.
  const auto joined = guest->receive(6s);
  ASSERT_TRUE(joined.has_value()) << "the join waited on a Redis that does not answer";
  EXPECT_EQ(joined->value("op", ""), "joined") << joined->dump();
  redis.resume();
  ASSERT_TRUE(eventually([&] { return probe.keys("gr:room:*mine").size() == 1; }))
      << "the room was not announced again";
}

TEST_F(RoomDirectory, WithoutRedisANodeServesItsOwnRooms) {
  redis.kill();
  auto host = relayClient(a->port(), "host");
  createRoom(*host, "alone", knockRoom(), {"RT"});
  auto guest = relayClient(a->port(), "guest");
  guest->send(joinRandomKnock());
  EXPECT_EQ(guest->expect("joined")["room"]["name"], "alone");
}

}  // namespace
}  // namespace servertest
