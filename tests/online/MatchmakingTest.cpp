// Connection, random matchmaking and private tables between room managers
// on a real ginrummy-server on loopback.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/net/RoomClient.h"
#include "online/RelayManager.h"
#include "online/ServerAddress.h"
#include "services/GameConsts.h"
#include "tests/server/support/TestServer.h"

namespace {

using game::GameConsts;
using game::GameType;
using game::PlayMode;
using game::PvtTableMode;
using online::RelayManager;
using online::SeatedPlayer;

// A table that records what the room manager tells it.
struct RecordingMatch : online::RelayMatch {
  void resetForNewRound() override {}
  void showGamePlayScreen() override {}
  void updateProfiles() override {}
  void onDeal(bool) override {}
  void resetResultScreen() override {}
  void onRematchRequested() override {}
  void onNewGame() override {}
  // Counted rather than flagged, so that a message given twice fails a test.
  void onConnectionLost() override { ++connectionLost; }
  void onJoinPrivateRoomFailed() override { ++joinFailed; }
  void onPrivateRoomCreated(const std::string& c) override { code = c; }
  void onPrepareForPlay() override { ++prepared; }
  // The newest list replaces the earlier one; it stays empty until the table has been told who is
  // seated.
  void updateJoinedPlayers(const std::vector<SeatedPlayer>& s) override { seats = s; }
  void playWithSubstitute() override { ++substitutes; }

  int connectionLost = 0, joinFailed = 0, prepared = 0, substitutes = 0;
  std::string code;
  std::vector<SeatedPlayer> seats;
};

struct Client {
  RecordingMatch match;
  RelayManager* relay = nullptr;
  // There may be no room client, so the pointer is tested first. actor() below has no such test
  // and may be asked only while a client exists.
  bool inRoom() const { return relay->roomClient() && relay->roomClient()->inRoom(); }
  std::string room() const { return inRoom() ? relay->roomClient()->room().name : ""; }
  int actor() const { return relay->roomClient()->localActor(); }
};

class Matchmaking : public testing::Test {
 protected:
  void SetUp() override {
    online::ServerChoice::reset();
    // The server is a member and therefore already running here, so its port is known.
    online::ServerChoice::url = "ws://127.0.0.1:" + std::to_string(server.port());
    GameConsts::PVT_TABLE_MODE = PvtTableMode::None;
    GameConsts::PVT_ROOM_CODE.clear();
  }
  void TearDown() override {
    // The settings, the address and the code clock are static, so they are put back for the tests
    // that follow.
    RelayManager::sCodeClock = nullptr;
    online::ServerChoice::reset();
    GameConsts::PLAY_MODE = PlayMode::Offline;
    GameConsts::GAME_TYPE = GameType::Knock;
    GameConsts::PLAYER_BET_AMOUNT = 100;
    GameConsts::PVT_TABLE_MODE = PvtTableMode::None;
  }

  // The game-wide settings are read as each step happens, so each client's
  // are set just before it connects.
  Client& join(PlayMode mode, GameType type, int bet, PvtTableMode pvt = PvtTableMode::None,
               const std::string& code = "") {
    GameConsts::PLAY_MODE = mode;
    GameConsts::GAME_TYPE = type;
    GameConsts::PLAYER_BET_AMOUNT = bet;
    GameConsts::PVT_TABLE_MODE = pvt;
    GameConsts::PVT_ROOM_CODE = code;
    auto client = std::make_unique<Client>();
    client->relay = &world.createNode("Relay").addComponent<RelayManager>();
    client->relay->mGameComp = &client->match;
    world.advanceFrames(1);
    // Connecting goes on in later frames, after join has returned. A test whose next client has
    // other settings must therefore first wait until this one is in its room.
    client->relay->init();
    clients.push_back(std::move(client));
    return *clients.back();
  }

  // Frames of game time; each waits a moment of real time for the network.
  bool until(const std::function<bool()>& done, double limitSeconds = 20.0) {
    // The limit is game time at 60 frames a second: 20 s are 1200 frames. With half a millisecond
    // of real sleep in each, a long wait in the game takes little real time.
    for (int frame = 0; frame < int(limitSeconds * 60); ++frame) {
      if (done()) return true;
      world.advanceFrames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
  }
  // The condition is never met, so the full time passes; used to show that something does not
  // happen.
  void frames(double seconds) {
    until([] { return false; }, seconds);
  }

  servertest::TestServer server;
  engine::World world{engine::ClockMode::Manual};
  // Held by pointer so that a growing vector moves neither the match that mGameComp points to nor
  // the references join gave out.
  std::vector<std::unique_ptr<Client>> clients;
};

TEST_F(Matchmaking, SameTableTypeMeetsWhateverTheStakesAndSeatsLocalPlayerFirst) {
  Client& a = join(PlayMode::Online, GameType::Knock, 100);
  // a must have its room before b starts, so that b finds it instead of opening another.
  ASSERT_TRUE(until([&] { return a.inRoom(); }));
  EXPECT_TRUE(a.room().starts_with("CBRoom"));
  Client& b = join(PlayMode::Online, GameType::Knock, 500);
  ASSERT_TRUE(until([&] { return a.match.seats.size() == 2 && b.match.seats.size() == 2; }));
  EXPECT_EQ(a.room(), b.room());
  EXPECT_EQ(a.match.prepared, 1);
  EXPECT_EQ(b.match.prepared, 1);
  // Each table: itself first, the other second, with the bet the other published.
  EXPECT_EQ(a.match.seats[0].actor, a.actor());
  EXPECT_EQ(a.match.seats[1].actor, b.actor());
  // The bets cross over: a sees the 500 of b and b sees the 100 of a, so differing stakes neither
  // keep players apart nor get evened out.
  EXPECT_EQ(a.match.seats[1].bet, 500);
  EXPECT_EQ(b.match.seats[0].actor, b.actor());
  EXPECT_EQ(b.match.seats[1].bet, 100);
  EXPECT_TRUE(a.match.seats[1].isRealPlayer);
  EXPECT_TRUE(a.relay->isConnected());
  EXPECT_TRUE(b.relay->isConnected());
  // The started room is closed to matchmaking: a third player gets a room of its own.
  Client& c = join(PlayMode::Online, GameType::Knock, 100);
  ASSERT_TRUE(until([&] { return c.inRoom(); }));
  EXPECT_NE(c.room(), a.room());
}

TEST_F(Matchmaking, TwoPlayersLookingAtTheSameMomentMeet) {
  // Both find nothing open and name their room alike from the frame's
  // duration: the one whose name was taken joins the other's room.
  Client& a = join(PlayMode::Online, GameType::Knock, 100);
  // No wait before this one, so both search in the same frames.
  Client& b = join(PlayMode::Online, GameType::Knock, 100);
  ASSERT_TRUE(until([&] { return a.match.seats.size() == 2 && b.match.seats.size() == 2; }));
  EXPECT_EQ(a.room(), b.room());
  EXPECT_TRUE(a.match.seats[1].isRealPlayer);
  EXPECT_TRUE(b.match.seats[1].isRealPlayer);
}

TEST_F(Matchmaking, DifferentTableTypesNeverMeet) {
  Client& a = join(PlayMode::Online, GameType::Knock, 100);
  ASSERT_TRUE(until([&] { return a.inRoom(); }));
  Client& b = join(PlayMode::Online, GameType::NoKnock, 100);
  ASSERT_TRUE(until([&] { return b.inRoom(); }));
  // Three more seconds, so that a late meeting would still show. Each player is alone, so neither
  // table is told of any seats.
  frames(3.0);
  EXPECT_NE(a.room(), b.room());
  EXPECT_TRUE(a.match.seats.empty());
  EXPECT_TRUE(b.match.seats.empty());
}

TEST_F(Matchmaking, MasterAloneForThirtySecondsGetsTheSubstitute) {
  Client& a = join(PlayMode::Online, GameType::Knock, 100);
  ASSERT_TRUE(until([&] { return a.inRoom(); }));
  // The substitute is due after 30 s: none by 25 s, then one within the next 10.
  frames(25.0);
  EXPECT_EQ(a.match.substitutes, 0);
  ASSERT_TRUE(until([&] { return a.match.substitutes == 1; }, 10.0));
  EXPECT_TRUE(a.relay->mIsPlayingWithAi);
  // The manager leaves the server by itself here, and that must not be reported to the table as a
  // lost connection.
  EXPECT_FALSE(a.relay->isConnected());
  EXPECT_EQ(GameConsts::PLAY_MODE, PlayMode::Offline);
  EXPECT_EQ(a.match.connectionLost, 0);
}

TEST_F(Matchmaking, JoinerLeavingBeforeTheStartSendsTheMasterToTheSubstitute) {
  Client& a = join(PlayMode::Online, GameType::Knock, 100);
  ASSERT_TRUE(until([&] { return a.inRoom(); }));
  Client& b = join(PlayMode::Online, GameType::Knock, 100);
  // a has to know of b before b leaves, or there would be no departure for it to react to.
  ASSERT_TRUE(until([&] { return b.inRoom() && a.relay->roomClient()->players().size() == 2; }));
  b.relay->disconnectFromRelay();
  // Ten seconds are less than the 30 a lone master waits, so the departure itself brings the
  // substitute.
  ASSERT_TRUE(until([&] { return a.match.substitutes == 1; }, 10.0));
  EXPECT_TRUE(a.match.seats.empty());
  EXPECT_EQ(a.match.connectionLost, 0);
}

TEST_F(Matchmaking, PrivateTableIsJoinedByItsCodeAndNeverByMatchmaking) {
  Client& host = join(PlayMode::PlayWithFriends, GameType::Knock, 200, PvtTableMode::Create);
  ASSERT_TRUE(until([&] { return !host.match.code.empty(); }));
  ASSERT_EQ(host.match.code.size(), 4u);
  // A private room is named by its code, which is how the guest finds it.
  EXPECT_EQ(host.room(), host.match.code);
  EXPECT_EQ(host.relay->mRoomCode, host.match.code);

  // Same table type and stake as the host, so nothing but the table being private keeps the two
  // apart.
  Client& stranger = join(PlayMode::Online, GameType::Knock, 200);
  ASSERT_TRUE(until([&] { return stranger.inRoom(); }));
  EXPECT_NE(stranger.room(), host.room());

  Client& guest = join(PlayMode::PlayWithFriends, GameType::Knock, 200, PvtTableMode::Join, host.match.code);
  ASSERT_TRUE(until([&] { return host.match.seats.size() == 2 && guest.match.seats.size() == 2; }));
  EXPECT_EQ(guest.room(), host.room());
  EXPECT_EQ(host.match.seats[1].actor, guest.actor());
}

TEST_F(Matchmaking, ATakenCodeIsReplacedByAnother) {
  // A table of the same code is open already.
  RelayManager::sCodeClock = [] { return std::make_pair(5, 67); };
  Client& first = join(PlayMode::PlayWithFriends, GameType::Knock, 200, PvtTableMode::Create);
  ASSERT_TRUE(until([&] { return !first.match.code.empty(); }));
  EXPECT_EQ(first.match.code, "0567");
  Client& second = join(PlayMode::PlayWithFriends, GameType::Knock, 200, PvtTableMode::Create);
  // Stops at either outcome, so that a failed join shows in the checks below rather than as a wait
  // run to its end.
  ASSERT_TRUE(until([&] { return !second.match.code.empty() || second.match.joinFailed > 0; }));
  RelayManager::sCodeClock = nullptr;
  EXPECT_EQ(second.match.joinFailed, 0);
  EXPECT_EQ(second.match.code.size(), 4u);
  EXPECT_NE(second.match.code, "0567");
  EXPECT_EQ(second.room(), second.match.code);
  EXPECT_NE(first.room(), second.room());
}

TEST_F(Matchmaking, WrongCodeFailsWithItsDialog) {
  Client& guest = join(PlayMode::PlayWithFriends, GameType::Knock, 200, PvtTableMode::Join, "9999");
  ASSERT_TRUE(until([&] { return guest.match.joinFailed == 1; }));
  EXPECT_FALSE(guest.inRoom());
  // A wrong code has its own message and must not also look like a lost connection.
  EXPECT_EQ(guest.match.connectionLost, 0);
}

TEST_F(Matchmaking, UnreachableServerGivesTheNoConnectionDialog) {
  std::uint16_t port = 0;
  {
    servertest::TestServer gone;  // its port is free once it has stopped
    port = gone.port();
  }
  // Replaces the address from SetUp; the fixture's own server keeps running but is not asked.
  online::ServerChoice::url = "ws://127.0.0.1:" + std::to_string(port);
  Client& a = join(PlayMode::Online, GameType::Knock, 100);
  ASSERT_TRUE(until([&] { return a.match.connectionLost == 1; }));
}

TEST_F(Matchmaking, MalformedOrMisplacedMessagesChangeNothing) {
  Client& a = join(PlayMode::Online, GameType::Knock, 100);
  ASSERT_TRUE(until([&] { return a.inRoom(); }));
  // A peer that speaks the room protocol but not the match's.
  engine::net::IoThread io;
  engine::net::RoomClient peer(io, world.mainThread());
  bool joined = false;
  // Joins by name, so the peer gets into a's room without taking part in matchmaking.
  peer.events.onJoinedLobby = [&] { peer.joinRoom(a.room()); };
  peer.events.onJoinedRoom = [&] { joined = true; };
  ASSERT_TRUE(peer.connect(online::ServerChoice::url, "v4.1", "peer"));
  ASSERT_TRUE(until([&] {
    // The peer is not part of the world, so no frame flushes it and the test has to.
    peer.flush();
    return joined;
  }));
  using engine::net::RpcTarget;
  using engine::net::Value;
  const int self = peer.localActor();
  // The first two are malformed: a bet given as text, then a bet without the player it belongs to.
  peer.rpc("onPublishBetAmount", RpcTarget::others(), {Value{std::string("500")}, Value{self}});
  peer.rpc("onPublishBetAmount", RpcTarget::others(), {Value{500}});
  peer.rpc("onPublishBetAmount", RpcTarget::others(), {Value{500}, Value{a.actor()}});  // not about itself
  peer.rpc("onWaitTimeOver", RpcTarget::others());                                      // not the master
  // Too early rather than malformed: no match has started, so there is nothing to deal.
  peer.rpc("setDeck", RpcTarget::others(), {Value{std::string("a,s,")}});
  peer.rpc("noSuchMessage", RpcTarget::others());
  // Sent last on purpose. The calls share one connection, so once this bet shows up at a, the bad
  // ones ahead of it have been handled too.
  peer.rpc("onPublishBetAmount", RpcTarget::others(), {Value{300}, Value{self}});  // the one that fits
  frames(0.5);
  // rpc holds its calls until a flush, so the seven above leave together here.
  peer.flush();
  ASSERT_TRUE(until([&] {
    for (const auto& b : a.relay->mPlayersToBetList)
      if (b.id == self) return true;
    return false;
  }));
  frames(0.5);
  // Two players are in the room, but the word that the wait is over did not come from the master
  // and must not start the match.
  EXPECT_EQ(a.match.prepared, 0);
  EXPECT_TRUE(a.match.seats.empty());
  // The peer's entry holds 300 and not one of the refused 500s, and a keeps its own 100 although
  // the peer claimed 500 for it.
  for (const auto& b : a.relay->mPlayersToBetList) {
    if (b.id == self) {
      EXPECT_EQ(b.bet, 300);
    }
    if (b.id == a.actor()) {
      EXPECT_EQ(b.bet, 100);
    }
  }
  peer.disconnect();
}

TEST(NewVersion, OnlyANewerNumberCounts) {
  EXPECT_FALSE(RelayManager::CheckIfNewVersionAvailable(-1, 1));  // no "relaygameversion"
  EXPECT_FALSE(RelayManager::CheckIfNewVersionAvailable(0, 1));   // not a number
  EXPECT_FALSE(RelayManager::CheckIfNewVersionAvailable(1, 1));
  EXPECT_TRUE(RelayManager::CheckIfNewVersionAvailable(2, 1));
  // -1 is greater than -5, so a plain comparison would say yes; a negative number must not count
  // as a version.
  EXPECT_FALSE(RelayManager::CheckIfNewVersionAvailable(-1, -5));
}

// Both parts are padded to two digits, 5 and 67 giving "0567", so a code has the four characters
// that the private table tests expect.
TEST(RoomCode, SecondsThenHundredths) {
  EXPECT_EQ(RelayManager::roomCodeAt(5, 67), "0567");
  EXPECT_EQ(RelayManager::roomCodeAt(59, 0), "5900");
}

}  // namespace
