// Rooms and players on a server with several I/O threads: connections are
// dealt out over the threads in turn, so consecutive clients start on
// different threads and every join below crosses threads. Players meet in one
// room as on one thread, the oldest open room is still taken first, and many
// random joins at once never seat three in a room of two nor lose a player.
#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include "tests/server/room/RoomTestSupport.h"
#include "tests/server/support/TestServer.h"

namespace servertest {
namespace {

constexpr std::size_t kThreads = 4;

server::app::ServerOptions fourThreads() {
  auto options = testOptions();
  options.ioThreads = kThreads;
  options.maxConnectionsPerAddress = 0;  // every client comes from 127.0.0.1
  return options;
}

Json knock() { return {{"RT", text("knock")}}; }
Json joinRandomKnock() { return {{"op", "joinRandom"}, {"expected", knock()}, {"maxPlayers", 2}}; }

class CrossThreadJoin : public ::testing::Test {
 protected:
  TestServer server{fourThreads()};
  std::uint16_t port = server.port();
};

TEST_F(CrossThreadJoin, PlayersOfEveryThreadMeetInOneRoomAndPlay) {
  ASSERT_EQ(server.app().ioThreadCount(), kThreads);
  // One connection per thread: the host's thread serves the room.
  auto host = relayClient(port, "host");
  createRoom(*host, "table", knock(), {"RT"}, 4);
  rpc(*host, "SetDealer", "othersBuffered", Json::array({integer(1)}));
  std::vector<std::unique_ptr<TestSocket>> guests;
  for (int i = 1; i < 4; ++i) {
    guests.push_back(relayClient(port, "guest" + std::to_string(i)));
    const Json joined = joinRoom(*guests.back(), "table");
    EXPECT_EQ(joined["actor"], i + 1);
    EXPECT_EQ(joined["players"].size(), static_cast<std::size_t>(i + 1));
    EXPECT_EQ(guests.back()->expect("rpc")["method"], "SetDealer") << "the buffered call follows the joiner";
    EXPECT_EQ(host->expect("playerEntered")["player"]["actor"], i + 1);
    for (int earlier = 0; earlier + 1 < i; ++earlier) guests[earlier]->expect("playerEntered");
  }

  // Calls between any two threads' players, with the sender stamped.
  rpc(*guests[2], "ThrowCard", "others", Json::array({integer(7)}));
  EXPECT_EQ(host->expect("rpc")["sender"], 4);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(guests[i]->expect("rpc")["method"], "ThrowCard");
  rpc(*host, "Deal", "player", Json::array(), 2);
  EXPECT_EQ(guests[0]->expect("rpc")["method"], "Deal");
  EXPECT_TRUE(guests[1]->quiet());

  // The master leaves: the next actor takes over, on every thread alike.
  host.reset();
  for (auto& guest : guests) {
    const Json left = guest->expect("playerLeft");
    EXPECT_EQ(left["actor"], 1);
    EXPECT_EQ(left["master"], 2);
    EXPECT_EQ(guest->expect("masterChanged")["actor"], 2);
  }

  // A guest leaves and takes another thread's room at random.
  auto otherHost = relayClient(port, "other-host");
  createRoom(*otherHost, "second", knock(), {"RT"});
  guests[1]->send({{"op", "leaveRoom"}});
  guests[1]->expect("leftRoom");
  guests[1]->expect("joinedLobby");
  guests[1]->send(joinRandomKnock());
  EXPECT_EQ(guests[1]->expect("joined")["room"]["name"], "second");
  EXPECT_EQ(otherHost->expect("playerEntered")["player"]["nickname"], "guest2");
}

TEST_F(CrossThreadJoin, TheOldestRoomOfAnyThreadIsTakenFirstAndVersionsStayApart) {
  // Rooms made on three different threads, oldest first.
  std::vector<std::unique_ptr<TestSocket>> hosts;
  for (const char* name : {"first", "second", "third"}) {
    hosts.push_back(relayClient(port, std::string("host-") + name));
    createRoom(*hosts.back(), name, knock(), {"RT"});
  }
  auto otherVersion = relayClient(port, "other", "v9.9");
  createRoom(*otherVersion, "elsewhere", knock(), {"RT"});

  struct Case {
    const char* what;
    std::string version;
    std::string room;  // empty: no match
  };
  const Case cases[] = {
      {"the oldest", "v4.1", "first"},
      {"then the next", "v4.1", "second"},
      {"the other version's", "v9.9", "elsewhere"},
      {"then the last", "v4.1", "third"},
      {"none left", "v4.1", ""},
      {"none for the other version", "v9.9", ""},
  };
  std::vector<std::unique_ptr<TestSocket>> seated;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto seeker = relayClient(port, "seeker", c.version);
    seeker->send(joinRandomKnock());
    if (c.room.empty()) {
      expectError(*seeker, "noMatch");
      continue;
    }
    EXPECT_EQ(seeker->expect("joined")["room"]["name"], c.room);
    seated.push_back(std::move(seeker));
  }
  // Names are the node's, whichever thread made the room.
  auto copycat = relayClient(port, "copycat");
  copycat->send({{"op", "createRoom"}, {"name", "second"}, {"maxPlayers", 2}});
  expectError(*copycat, "nameTaken");
  copycat->send({{"op", "joinRoom"}, {"name", "first"}});
  expectError(*copycat, "roomFull");
}

// Seekers spread over every thread all ask at once for rooms of hosts spread
// over every thread: each room takes exactly one of them, the others hear
// noMatch, and every seeker gets exactly one answer.
TEST_F(CrossThreadJoin, ManyRandomJoinsAtOnceNeverSeatThreeNorLoseOne) {
  constexpr int kRooms = 16;
  constexpr int kSeekers = 3 * kRooms;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::unique_ptr<TestSocket>> hosts, seekers;
    for (int r = 0; r < kRooms; ++r) {
      hosts.push_back(relayClient(port, "host"));
      createRoom(*hosts.back(), "r" + std::to_string(round) + "-" + std::to_string(r), knock(), {"RT"});
    }
    for (int s = 0; s < kSeekers; ++s) seekers.push_back(relayClient(port, "seeker" + std::to_string(s)));
    for (auto& seeker : seekers) seeker->send(joinRandomKnock());

    std::map<std::string, int> seatedIn;
    int noMatch = 0;
    for (auto& seeker : seekers) {
      const auto reply = seeker->receive(5s);
      ASSERT_TRUE(reply.has_value()) << "a seeker got no answer";
      if (reply->value("op", "") == "joined") {
        EXPECT_EQ((*reply)["actor"], 2);
        ++seatedIn[(*reply)["room"]["name"].get<std::string>()];
      } else {
        EXPECT_EQ(reply->value("code", ""), "noMatch") << reply->dump();
        ++noMatch;
      }
    }
    EXPECT_EQ(static_cast<int>(seatedIn.size()), kRooms) << "every open room was taken";
    for (const auto& [room, count] : seatedIn) EXPECT_EQ(count, 1) << room;
    EXPECT_EQ(noMatch, kSeekers - kRooms);
    for (auto& host : hosts) host->expect("playerEntered");
    // Anything more would be a second answer or a third player.
    std::this_thread::sleep_for(100ms);
    for (auto& seeker : seekers) EXPECT_TRUE(seeker->quiet(1ms)) << "one answer per join";
    for (auto& host : hosts) EXPECT_TRUE(host->quiet(1ms)) << "a third player entered";
  }
}

}  // namespace
}  // namespace servertest
