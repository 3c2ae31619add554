// The master client: first player, hand-over on leave (lowest actor) and on
// request; player and room properties and nicknames seen by the room.
#include <gtest/gtest.h>

#include "tests/server/room/RoomTestSupport.h"
#include "tests/server/support/TestServer.h"

namespace servertest {
namespace {

class MasterClient : public ThreePlayerRoom {};

TEST_F(MasterClient, LowestRemainingActorTakesOverWhenTheMasterDisconnects) {
  a.reset();
  for (auto* socket : {b.get(), c.get()}) {
    const Json left = socket->expect("playerLeft");
    EXPECT_EQ(left["actor"], 1);
    EXPECT_EQ(left["master"], 2);
    EXPECT_EQ(socket->expect("masterChanged")["actor"], 2);
  }
}

TEST_F(MasterClient, OnlyTheMasterHandsOverTheRoleOrChangesTheRoom) {
  b->send({{"op", "setMaster"}, {"actor", 3}});
  expectError(*b, "notMaster");
  b->send({{"op", "setRoomFlags"}, {"open", false}});
  expectError(*b, "notMaster");
  a->send({{"op", "setMaster"}, {"actor", 7}});
  expectError(*a, "noSuchPlayer");

  a->send({{"op", "setMaster"}, {"actor", 3}});
  for (auto* socket : {a.get(), b.get(), c.get()}) EXPECT_EQ(socket->expect("masterChanged")["actor"], 3);
  c->send({{"op", "setRoomFlags"}, {"open", false}, {"visible", false}});
  for (auto* socket : {a.get(), b.get(), c.get()}) EXPECT_EQ(socket->expect("roomFlags")["open"], false);
  // A non-master leaving changes nothing about the master.
  b->send({{"op", "leaveRoom"}});
  EXPECT_EQ(a->expect("playerLeft")["actor"], 2);
  EXPECT_TRUE(a->quiet(50ms));
}

TEST_F(MasterClient, PropertyAndNicknameChangesReachTheWholeRoom) {
  b->send({{"op", "setPlayerProps"}, {"props", {{"isRealPlayer", {{"b", true}}}}}});
  for (auto* socket : {a.get(), b.get(), c.get()}) {
    const Json change = socket->expect("playerProps");
    EXPECT_EQ(change["actor"], 2);
    EXPECT_EQ(change["props"]["isRealPlayer"]["b"], true);
  }
  b->send({{"op", "setNickname"}, {"nickname", "Bea"}});
  for (auto* socket : {a.get(), b.get(), c.get()}) EXPECT_EQ(socket->expect("playerNickname")["nickname"], "Bea");
  a->send({{"op", "setRoomProps"}, {"props", {{"RT", nullptr}, {"round", {{"i", 2}}}}}});
  for (auto* socket : {a.get(), b.get(), c.get()}) EXPECT_TRUE(socket->expect("roomProps")["props"]["RT"].is_null());

  // A newcomer sees the state as it is now.
  c->send({{"op", "leaveRoom"}});
  c->expect("leftRoom");
  c->expect("joinedLobby");
  a->expect("playerLeft");
  b->expect("playerLeft");
  const Json joined = joinRoom(*c, "table");
  EXPECT_EQ(joined["room"]["props"]["round"]["i"], 2);
  EXPECT_EQ(joined["players"][1]["nickname"], "Bea");
  EXPECT_EQ(joined["players"][1]["props"]["isRealPlayer"]["b"], true);
  EXPECT_EQ(joined["actor"], 4);  // actor numbers are never reused in a room
}

}  // namespace
}  // namespace servertest
