// A node of the online services killed with SIGKILL while its players are at
// a table: they see the connection-lost dialog and go back to the menu with
// the stake gone as on any lost connection, and their next game goes to
// another node, where a whole game is played. A join skips a node that does
// not answer; the chat signs in again on another node with the same session,
// which the backend client takes along too.
#define GINRUMMY_SERVER_PATH GINRUMMY_SERVER_PROGRAM

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/net/BackendClient.h"
#include "engine/net/IoThread.h"
#include "engine/net/RoomClient.h"
#include "match/HeadlessTable.h"
#include "online/ChatManager.h"
#include "online/ServerAddress.h"
#include "services/GameConsts.h"
#include "services/NetBackendService.h"
#include "services/PlayerProfile.h"
#include "tests/online/OnlineTestSupport.h"
#include "tests/server/app/ServerProcess.h"
#include "tests/server/cluster/ClusterFixture.h"
#include "tests/server/support/TestSocket.h"
#include "tests/support/FrameWait.h"
#include "tests/support/TempFolder.h"

namespace {

using game::GameConsts;
using game::PlayMode;
using localization::LKeys;
using online::ServerChoice;

std::string key(LKeys k) { return std::string(localization::keyName(k)); }

std::string address(std::uint16_t port) { return "ws://127.0.0.1:" + std::to_string(port); }

// What a player sees of the table's dialogs and the way back to the menu.
class DialogView : public match::MatchView {
 public:
  struct Shown {
    std::string title;
    std::function<void()> onClose;
  };
  std::vector<Shown> dialogs;
  int menus = 0;
  void showMessage(const std::string& title, const std::string&, const std::string&,
                   std::function<void()> onClose) override {
    dialogs.push_back({title, std::move(onClose)});
  }
  void returnToMainMenu() override { ++menus; }
  int count(LKeys title) const {
    return int(std::count_if(dialogs.begin(), dialogs.end(), [&](const Shown& d) { return d.title == key(title); }));
  }
};

// One player: a world of its own, a table playing by itself, its coins.
struct Player {
  std::unique_ptr<engine::World> world;
  DialogView view;
  match::GameScene* table = nullptr;
  int coins = 0;
  int finishedGames = 0;
  engine::net::RoomClient* client() const { return table->relay().roomClient(); }
  bool inRoom() const { return client() && client()->inRoom(); }
  bool playing() const { return table->round().phase() == rules::Phase::Playing; }
};

class NodeFailover : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(doomedPort.has_value()) << doomed->allStderr();
    ASSERT_TRUE(servertest::eventually([this] { return probe.keys("gr:node:*").size() == 2; }));
    GameConsts::PLAY_MODE = PlayMode::Online;
  }
  void TearDown() override {
    for (Player* p : {&a, &b}) p->world.reset();
    ServerChoice::reset();
  }

  // A fresh table (the player's next Online game) connecting at once.
  void seat(Player& p, uint64_t seed) {
    p.world = std::make_unique<engine::World>(engine::ClockMode::Manual);
    p.view.dialogs.clear();
    p.view.menus = 0;
    p.coins = p.finishedGames = 0;
    match::GameSceneRefs refs;
    refs.autoplay = true;
    refs.deckSeed = seed;
    refs.view = &p.view;
    refs.backendManagerExists = [] { return true; };
    p.table = &match::buildHeadlessTable(p.world->createNode("Table"), std::move(refs));
    p.table->relay().NEW_MATCH_INTERVAL = 2;
    p.table->coinsMoved.subscribe([&p](int amount) { p.coins += amount; });
    p.table->gameFinished.subscribe([&p](int) { ++p.finishedGames; });
  }
  void meet() {
    seat(a, 31);
    ASSERT_TRUE(until([&] { return a.inRoom(); }, 10));
    seat(b, 32);
    ASSERT_TRUE(until([&] { return a.playing() && b.playing(); }, 30));
  }
  bool until(const std::function<bool()>& done, double limitSeconds) {
    return testsupport::untilFrames(done, limitSeconds, [this] {
      for (Player* p : {&a, &b})
        if (p->world) p->world->advanceFrames(1);
    });
  }
  // The live nodes a fresh connection to the doomed node is told of.
  bool doomedKnowsBothNodes() const {
    servertest::TestSocket socket(*doomedPort, "/relay");
    socket.send({{"op", "hello"}, {"version", "v4.1"}, {"nickname", "n"}});
    return socket.expect("welcome").value("nodes", std::vector<std::string>{}).size() == 2;
  }

  servertest::RedisServer redis;
  servertest::RedisProbe probe{redis.port()};
  testsupport::TempFolder data{"ginrummy-failover"};
  std::string database = "sqlite:" + (data.path() / "backend.sqlite3").string();
  // A node in a process of its own, to be killed.
  void startDoomed(const std::string& id) {
    doomed = std::make_unique<servertest::ServerProcess>(
        std::vector<std::string>{"--listen", "127.0.0.1:0", "--data-dir", (data.path() / id).string(), "--db", database,
                                 "--redis", redis.url(), "--node-id", id, "--heartbeat-interval", "100"});
    doomedPort = doomed->listeningPort(std::chrono::seconds(10));
  }

  std::unique_ptr<servertest::ServerProcess> doomed;
  std::optional<std::uint16_t> doomedPort;
  bool started = (startDoomed("doomed"), true);
  servertest::TestServer live{[this] {
    auto options = servertest::nodeOptions(redis, "live");
    options.dataDir = data.path() / "live";
    options.databaseUrl = database;
    options.devAuth = false;
    return options;
  }()};
  onlinetest::FreshGameState state{"node-failover", live.port()};
  Player a, b;
};

TEST_F(NodeFailover, PlayersOfAKilledNodeAreToldAndPlayTheirNextGameOnAnotherNode) {
  struct Case {
    const char* name;
    bool bothNamed;  // else the game is given the doomed node only and learns the other from it
  };
  for (const Case& c : {Case{"the setting names both nodes", true}, Case{"the node tells the other", false}}) {
    SCOPED_TRACE(c.name);
    ServerChoice::choose(c.bothNamed ? address(*doomedPort) + "," + address(live.port()) : address(*doomedPort));
    if (!c.bothNamed) {
      ASSERT_TRUE(servertest::eventually([&] { return doomedKnowsBothNodes(); }));
    }
    meet();
    ASSERT_EQ(a.client()->nodeUrl(), address(*doomedPort));
    ASSERT_TRUE(until([&] { return a.coins == -GameConsts::PLAYER_BET_AMOUNT && b.coins == a.coins; }, 10));

    kill(doomed->pid(), SIGKILL);
    ASSERT_TRUE(until([&] { return a.view.count(LKeys::NONET) == 1 && b.view.count(LKeys::NONET) == 1; }, 10));
    until([] { return false; }, 1.0);
    for (Player* p : {&a, &b}) {
      // The connection-lost path as on one server: one dialog, the stake gone, then the menu.
      EXPECT_EQ(p->view.dialogs.size(), 1u);
      EXPECT_EQ(p->coins, -GameConsts::PLAYER_BET_AMOUNT);
      p->view.dialogs.front().onClose();
      EXPECT_EQ(p->view.menus, 1);
    }
    EXPECT_EQ(ServerChoice::url, address(live.port()));

    // The next Online game of each: on the live node, played to its end.
    meet();
    EXPECT_EQ(a.client()->nodeUrl(), address(live.port()));
    EXPECT_EQ(b.client()->nodeUrl(), address(live.port()));
    ASSERT_TRUE(until([&] { return a.finishedGames == 1 && b.finishedGames == 1; }, 600));
    until([&] { return a.table->isGameSettled() && b.table->isGameSettled(); }, 10);
    EXPECT_EQ(a.coins + b.coins, 0) << "a " << a.coins << ", b " << b.coins;
    EXPECT_EQ(std::abs(a.coins), GameConsts::PLAYER_BET_AMOUNT);
    EXPECT_EQ(a.view.dialogs.size(), 0u);
    for (Player* p : {&a, &b}) p->world.reset();

    if (c.bothNamed) {  // another doomed node for the next case
      startDoomed("doomed2");
      ASSERT_TRUE(doomedPort.has_value()) << doomed->allStderr();
    }
  }
}

TEST_F(NodeFailover, AJoinSkipsANodeThatDoesNotAnswerAndGivesUpAfterTryingEachOnce) {
  kill(doomed->pid(), SIGKILL);
  doomed->waitExit(std::chrono::seconds(5));
  ServerChoice::choose(address(*doomedPort) + "," + address(live.port()));
  seat(a, 41);
  ASSERT_TRUE(until([&] { return a.inRoom(); }, 10));
  EXPECT_EQ(a.client()->nodeUrl(), address(live.port()));
  EXPECT_TRUE(a.view.dialogs.empty());
  a.world.reset();

  // Nobody answers: the connection-lost dialog once, after each node was tried.
  ServerChoice::choose(address(*doomedPort) + ",ws://127.0.0.1:1");
  seat(a, 42);
  ASSERT_TRUE(until([&] { return a.view.count(LKeys::NONET) == 1; }, 10));
  until([] { return false; }, 1.0);
  EXPECT_EQ(a.view.dialogs.size(), 1u);
  EXPECT_TRUE(a.table->relay().failed());
  EXPECT_EQ(a.coins, 0);
}

TEST_F(NodeFailover, TheChatAndTheBackendSessionGoOnOnAnotherNode) {
  engine::World world{engine::ClockMode::Manual};
  auto wait = [&](const std::function<bool()>& done, double seconds) {
    for (int frame = 0; frame < int(seconds * 60); ++frame) {
      if (done()) return true;
      world.advanceFrames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
  };
  ServerChoice::choose(address(*doomedPort) + "," + address(live.port()));
  // The backend as the game plugs it in: asking for the services again
  // when a request finds no server.
  online::ServiceNodeChooser nodes;
  game::NetBackendService backend(world.mainThread(), [&nodes](const game::NetBackendService::ServerFound& found) {
    found(game::NetBackendService::httpUrlOf(nodes.nodeToUse()), "");
  });
  backend.setSameService(ServerChoice::areNodesOfOneService);
  std::optional<game::BackendService::Failure> login;
  backend.loginWithCustomId(
      "", "failover-player", {},
      [&](const game::BackendService::Failure& failure, const game::LoginResult&) { login = failure; });
  ASSERT_TRUE(wait([&] { return login.has_value(); }, 10));
  ASSERT_FALSE(login->has_value()) << (*login)->ErrorMessage;
  const std::string ticket = backend.sessionTicket();
  ASSERT_FALSE(ticket.empty());

  auto& chat = world.createNode("Chat").addComponent<online::ChatManager>();
  std::vector<std::string> urls;  // where each sign-in went
  chat.credentials = [&]() -> std::optional<online::ChatManager::Credentials> {
    urls.push_back(ServerChoice::url);
    return online::ChatManager::Credentials{ServerChoice::url, backend.sessionTicket()};
  };
  chat.fetchFriends = [](online::ChatManager::FriendsAnswer answer) { answer(true, {}); };
  chat.playerName = [] { return std::string("Failover"); };
  chat.InitRelayChat();
  ASSERT_TRUE(wait([&] { return chat.isConnected(); }, 10));

  kill(doomed->pid(), SIGKILL);
  ASSERT_TRUE(wait([&] { return !chat.isConnected(); }, 5));
  // Signed in again with the same session after the first back-off step.
  ASSERT_TRUE(wait([&] { return chat.isConnected(); }, online::ChatManager::kFirstRetry + 5));
  EXPECT_EQ(urls.back(), address(live.port()));
  EXPECT_EQ(chat.userId(), backend.accountId());

  // A backend request reaches the other node with the same login.
  std::optional<game::BackendService::Failure> friends;
  backend.getFriendsList(
      [&](const game::BackendService::Failure& failure, const std::vector<game::FriendEntry>&) { friends = failure; });
  ASSERT_TRUE(wait([&] { return friends.has_value(); }, 10));
  EXPECT_FALSE(friends->has_value()) << "the session of one node serves on the other: " << (*friends)->ErrorMessage;
  EXPECT_EQ(backend.sessionTicket(), ticket);
  chat.CloseRelayChat();
}

TEST(BackendSession, MovesToAnotherNodeButNeverFromSecureToPlain) {
  engine::net::IoThread io;
  engine::World world{engine::ClockMode::Manual};
  engine::net::BackendClient client(io, world.mainThread());
  ASSERT_TRUE(client.setServer("https://127.0.0.1:1"));
  EXPECT_FALSE(client.moveToNode("http://127.0.0.1:2"));
  EXPECT_NE(client.refusal().find("secure"), std::string::npos) << client.refusal();
  EXPECT_TRUE(client.moveToNode("https://127.0.0.1:2"));
}

}  // namespace
