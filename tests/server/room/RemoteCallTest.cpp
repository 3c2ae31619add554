// Remote calls: targets, sender stamping, buffered calls for late joiners.
#include <gtest/gtest.h>

#include "tests/server/room/RoomTestSupport.h"
#include "tests/server/support/TestServer.h"

namespace servertest {
namespace {

class RemoteCalls : public ThreePlayerRoom {};

TEST_F(RemoteCalls, EachTargetReachesExactlyItsPlayers) {
  struct Case {
    const char* target;
    int actor;
    bool toA, toC;  // sent by b (actor 2)
  };
  // Rows give the target, the actor number sent with it, and whether a (actor 1) and c (actor 3)
  // receive the call. For example, "player" with 3 reaches c alone, while "master" reaches a
  // alone. An actor of 0 makes rpc leave the field out.
  const Case cases[] = {
      {"all", 0, true, true},  // b runs its own copy locally
      {"others", 0, true, true},  {"master", 0, true, false},
      {"player", 3, false, true}, {"player", 2, false, false},  // to itself: local only
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.target) + " " + std::to_string(k.actor));
    // Json::array: one value in braces is a copy of it under clang, a list under GCC.
    rpc(*b, "onAckTurnOver", k.target, Json::array({integer(2)}), k.actor);
    // Expected deliveries are consumed first, so the quiet checks that follow see only surplus
    // messages, and nothing is left over to confuse the next row.
    if (k.toA) {
      EXPECT_EQ(a->expect("rpc")["method"], "onAckTurnOver");
    }
    if (k.toC) {
      EXPECT_EQ(c->expect("rpc")["method"], "onAckTurnOver");
    }
    EXPECT_TRUE(b->quiet(50ms));  // never echoed to the sender
    if (!k.toA) {
      EXPECT_TRUE(a->quiet(50ms));
    }
    if (!k.toC) {
      EXPECT_TRUE(c->quiet(50ms));
    }
  }
}

TEST_F(RemoteCalls, ServerStampsTheSenderAndKeepsArgumentsAndOrder) {
  // A forged sender field is ignored.
  b->send({{"op", "rpc"},
           {"method", "onCardDiscardedByOtherPlayer"},
           {"target", "others"},
           {"sender", 1},
           {"args", {integer(1), text("10,s,"), {{"b", true}}}}});
  // Twenty numbered calls follow the first one without waiting for any reply, so the loop below
  // can check that they arrive as 0 to 19. The three arguments carry different type tags: i, f and
  // p.
  for (int i = 0; i < 20; ++i) rpc(*b, "seq", "others", {integer(i), {{"f", 0.5}}, {{"p", 3}}});

  const Json call = a->expect("rpc");
  EXPECT_EQ(call["sender"], 2);
  EXPECT_EQ(call["args"], Json::parse(R"([{"i":1},{"s":"10,s,"},{"b":true}])"));
  for (int i = 0; i < 20; ++i) {
    const Json next = a->expect("rpc");
    EXPECT_EQ(next["sender"], 2);
    EXPECT_EQ(next["args"][0]["i"], i);
    EXPECT_EQ(next["args"][2]["p"], 3);
  }
}

// The fixture's room holds actors 1 to 3, so 9 names nobody. The caller gets an error; the call is
// not dropped silently.
TEST_F(RemoteCalls, CallToAMissingPlayerIsRefused) {
  rpc(*a, "x", "player", Json::array(), 9);
  expectError(*a, "noSuchPlayer");
}

// Unlike ThreePlayerRoom, this fixture seats nobody, because these tests decide who joins before
// and after a buffered call.
class BufferedCalls : public ::testing::Test {
 protected:
  TestServer server;
};

TEST_F(BufferedCalls, DeliveredToLateJoinersAfterTheRoomAndRemovedWhenTheSenderLeaves) {
  auto a = relayClient(server.port(), "a");
  auto b = relayClient(server.port(), "b");
  auto c = relayClient(server.port(), "c");
  createRoom(*a, "table", Json::object(), Json::array(), 3);
  // At this point a is alone, so nobody can receive the call live. It has to be stored for b, and
  // the quiet check shows that it is not returned to a.
  rpc(*a, "onPublishBetAmount", "othersBuffered", {integer(100), integer(1)});
  EXPECT_TRUE(a->quiet(50ms));

  joinRoom(*b, "table");
  const Json fromA = b->expect("rpc");  // right after "joined"
  EXPECT_EQ(fromA["sender"], 1);
  EXPECT_EQ(fromA["args"][0]["i"], 100);
  a->expect("playerEntered");
  // A buffered call is also delivered at once to players already present: a receives this one now,
  // and c gets it on joining later.
  rpc(*b, "onPublishBetAmount", "othersBuffered", {integer(250), integer(2)});
  EXPECT_EQ(a->expect("rpc")["sender"], 2);

  // Since b stays behind, the room and its stored calls outlive a's departure. Waiting for b's two
  // events ensures the removal is done before c joins.
  a->send({{"op", "leaveRoom"}});
  a->expect("leftRoom");
  b->expect("playerLeft");
  b->expect("masterChanged");

  joinRoom(*c, "table");
  const Json kept = c->expect("rpc");
  EXPECT_EQ(kept["sender"], 2);  // a's call went with a
  EXPECT_TRUE(c->quiet(50ms));
}

TEST_F(BufferedCalls, KeptAfterTheSenderLeavesWhenTheRoomSaysSo) {
  auto a = relayClient(server.port(), "a");
  auto b = relayClient(server.port(), "b");
  auto c = relayClient(server.port(), "c");
  // The request is written out by hand because createRoom has no parameter for cleanupCache.
  a->send({{"op", "createRoom"}, {"name", "keep"}, {"maxPlayers", 3}, {"cleanupCache", false}});
  a->expect("joined");
  joinRoom(*b, "keep");
  a->expect("playerEntered");
  rpc(*a, "note", "othersBuffered");
  b->expect("rpc");
  a.reset();  // disconnects
  // The disconnect has no reply of its own, so b's events are the sign that the server has handled
  // it. Without them c might join while a is still in the room.
  b->expect("playerLeft");
  b->expect("masterChanged");
  joinRoom(*c, "keep");
  // The stored call keeps its original sender number, although actor 1 is no longer in the room.
  EXPECT_EQ(c->expect("rpc")["sender"], 1);
}

}  // namespace
}  // namespace servertest
