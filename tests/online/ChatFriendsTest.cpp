// Friends over the chat service, between players logged in to a real
// ginrummy-server on loopback (relay, chat and backend): friend requests and
// their answers, presence, the limits on what one sender may put on the
// screen, and the connection coming back after it dropped.
#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "services/Game.h"
#include "tests/online/ChatTestSupport.h"
#include "tests/support/FrameWait.h"
#include "tests/support/TempFolder.h"

namespace {

using localization::LKeys;
using online::ChatManager;
using online::FriendRequest;

// One player as the tests see it. The vectors are filled by the subscriptions made in SetUp and
// are never cleared, so a test counts what arrived by their size. `chat` points to the component
// on this player's node and is not owned here.
struct Side {
  std::unique_ptr<chattest::ChatPlayer> player;
  ChatManager* chat = nullptr;
  std::vector<FriendRequest> requests;
  std::vector<online::Challenge> challenges;
  std::vector<std::pair<std::string, bool>> answers;
};

class ChatFriendsTest : public testing::Test {
 protected:
  void SetUp() override {
    game::Game::reset();
    game::Game::setLocalizationFile(GINRUMMY_SOURCE_DIR "/assets/localization/texts.tsv");
    game::Game::InitLocalization();
    startServer(0);
    // The tuples hold pointers to the fixture's sides, because the event handlers below keep
    // `side` and write through it long after this loop has ended.
    for (auto [side, id, name] : {std::tuple{&a, "a-device", "Alice"}, std::tuple{&b, "b-device", "Bob"},
                                  std::tuple{&c, "c-device", "Carol"}}) {
      side->player = std::make_unique<chattest::ChatPlayer>(io, world.mainThread());
      // The login's answers come through the world's main-thread queue, so logIn is given a wait
      // that advances frames instead of one that just sleeps.
      side->player->logIn(server->port(), id, name, [this](const auto& done, double s) { return until(done, s); });
      engine::Node& node = world.createNode(name);
      side->chat = &node.addComponent<ChatManager>();
      // bind supplies the credentials, the player's name and the friends calls, so it has to come
      // before connectAll starts the chat.
      side->player->bind(*side->chat);
      side->chat->currentRoomClient = []() -> engine::net::RoomClient* { return nullptr; };
      side->chat->onFriendRequestEvent.subscribe([side](const FriendRequest& r) { side->requests.push_back(r); });
      side->chat->onGameRequestEvent.subscribe([side](const online::Challenge& r) { side->challenges.push_back(r); });
      side->chat->onChallengeAnswered.subscribe(
          [side](const std::string& id, bool accepted) { side->answers.emplace_back(id, accepted); });
    }
  }
  void TearDown() override {
    // The backend clients inside the players were built on `io` and the world's queue, so they go
    // while both still exist.
    for (Side* s : {&a, &b, &c}) s->player.reset();
  }
  // SetUp passes 0 and then asks the server which port it got. The reconnection test passes the
  // earlier port, because the players' addresses were fixed at login. The data folder is the same
  // each time.
  void startServer(std::uint16_t port) {
    auto options = chattest::chatServerOptions(data.path());
    options.listenPort = port;
    server = std::make_unique<servertest::TestServer>(options);
  }
  bool until(const std::function<bool()>& done, double limitSeconds) {
    return testsupport::untilFrames(done, limitSeconds, [this] { world.advanceFrames(1); });
  }
  // The condition is never met, so this uses up the whole limit. Tests call it before checking
  // that something did not happen.
  void run(double seconds) {
    until([] { return false; }, seconds);
  }
  void connectAll() {
    for (Side* s : {&a, &b, &c}) s->chat->InitRelayChat();
    ASSERT_TRUE(until([&] { return a.chat->isConnected() && b.chat->isConnected() && c.chat->isConnected(); }, 10));
  }
  std::string id(const Side& s) const { return s.player->id; }
  // Counts exact matches over the whole test. A notice that comes again with the same words
  // therefore needs a higher `times`, or the earlier one would satisfy the wait.
  bool heard(const Side& s, const std::string& notice, long times = 1) const {
    const auto& n = s.player->notices;
    return std::count(n.begin(), n.end(), notice) >= times;
  }
  static std::string text(LKeys key) { return game::Game::GetLocTxt(key); }
  // A asks B, B answers.
  void befriend(Side& from, Side& to) {
    from.chat->AddFriend(id(to), to.player->name);
    // Expects `to` to have no earlier requests: with one already there this wait would pass at
    // once, and back() could be the older one.
    ASSERT_TRUE(until([&] { return !to.requests.empty(); }, 5));
    to.chat->answerFriendRequest(to.requests.back(), true);
    // The two lists are fetched separately from the backend, so one side may know of the
    // friendship before the other.
    ASSERT_TRUE(until([&] { return from.chat->findFriend(id(to)) && to.chat->findFriend(id(from)); }, 10));
  }

  // Members are destroyed from the last to the first: the sides, then the network thread, then the
  // world whose queue it posts to, then the server, and at the end the folder holding the server's
  // data. Keep this order.
  testsupport::TempFolder data{"chat-friends"};
  std::unique_ptr<servertest::TestServer> server;
  engine::World world{engine::ClockMode::Manual};
  engine::net::IoThread io;
  Side a, b, c;
};

TEST_F(ChatFriendsTest, AnAcceptedRequestMakesBothFriendsAndPresenceFollowsTheConnection) {
  connectAll();
  a.chat->AddFriend(id(b), "Bob");
  // Checked without a wait, since AddFriend gives this notice before it returns.
  EXPECT_TRUE(heard(a, text(LKeys::SENTFRIENDREQUESTTO) + " Bob"));
  ASSERT_TRUE(until([&] { return b.requests.size() == 1; }, 5));
  EXPECT_EQ(b.requests[0].senderID, id(a));
  EXPECT_EQ(b.requests[0].senderName, "Alice");
  // The event's text is not strict JSON: its member names stand without quotes, as
  // friendRequestEventText writes them.
  EXPECT_EQ(b.requests[0].text, "{ sender : \"" + id(a) + "\",senderName :\"Alice\"}");

  b.chat->answerFriendRequest(b.requests[0], true);
  ASSERT_TRUE(until([&] { return heard(a, "Bob " + text(LKeys::ACCEPTEDREQUEST)); }, 5));
  // Both lists on the backend hold the other, and each sees the other online.
  ASSERT_TRUE(until(
      [&] {
        const auto* bob = a.chat->findFriend(id(b));
        const auto* alice = b.chat->findFriend(id(a));
        // Both entries must exist before their flags are read, as findFriend gives null for
        // someone not in the list.
        return bob && alice && bob->isOnline && alice->isOnline;
      },
      10));
  EXPECT_EQ(a.chat->findFriend(id(b))->backendName, "Bob");
  EXPECT_EQ(b.chat->findFriend(id(a))->backendName, "Alice");

  a.chat->CloseRelayChat();
  ASSERT_TRUE(until([&] { return heard(b, "Alice " + text(LKeys::WENTOFFILINE)); }, 5));
  // Going offline changes only the flag; the entry stays in the list.
  EXPECT_FALSE(b.chat->findFriend(id(a))->isOnline);
  a.chat->InitRelayChat();
  // Bob heard this once already when the friendship began, so only a second notice proves the
  // return.
  ASSERT_TRUE(until([&] { return heard(b, "Alice " + text(LKeys::ISONLINE), 2); }, 5));
  EXPECT_TRUE(b.chat->findFriend(id(a))->isOnline);

  // Logging out ends the chat of that session.
  a.player->backend.logout();
  ASSERT_TRUE(until([&] { return heard(b, "Alice " + text(LKeys::WENTOFFILINE), 2); }, 5));
  EXPECT_FALSE(a.chat->isConnected());
  // After the logout the bound credentials give nullopt, so there is no session to sign in with.
  // The wait leaves time for a retry to show itself, if there were one.
  run(2.0);
  EXPECT_FALSE(a.chat->isConnected()) << "and it does not come back by itself";
}

TEST_F(ChatFriendsTest, ARejectedRequestTellsTheAskerAndAddsNobody) {
  connectAll();
  c.chat->AddFriend(id(b), "Bob");
  ASSERT_TRUE(until([&] { return b.requests.size() == 1; }, 5));
  b.chat->answerFriendRequest(b.requests[0], false);
  ASSERT_TRUE(until([&] { return heard(c, "Bob " + text(LKeys::REJECTEDREQUEST)); }, 5));
  // Gives a late friend-list answer time to arrive, so that the two null checks mean something.
  run(1.5);
  EXPECT_EQ(c.chat->findFriend(id(b)), nullptr);
  EXPECT_EQ(b.chat->findFriend(id(c)), nullptr);
}

TEST_F(ChatFriendsTest, OneSenderHasAtMostOnePendingPanelAndTheStampedSenderCounts) {
  connectAll();
  // Five requests in a row, of which Bob sees one: the others come while the first is still
  // unanswered.
  for (int i = 0; i < 5; ++i) a.chat->AddFriend(id(b), "Bob");
  // A text that names another sender, or has no kind, changes nothing.
  c.chat->SendPrivateMessage(id(b), "Alice|FRIENDREQUEST");
  // Without a bar there is no kind to read, so the message is dropped.
  c.chat->SendPrivateMessage(id(b), "no kind here");
  // Answers nobody asked for: no friend is added, no notice, no challenge answer.
  c.chat->SendPrivateMessage(id(b), "Carol accepted|ACCEPTED");
  c.chat->SendPrivateMessage(id(b), "Carol declined|REJECTED");
  c.chat->SendPrivateMessage(id(b), "Carol joins|JOINGAME");
  c.chat->SendPrivateMessage(id(b), "Carol declines|REJECTGAME");
  // The frames run faster than the wall clock: wait for what must come before
  // giving strays the time to show up.
  ASSERT_TRUE(until([&] { return b.requests.size() >= 2; }, 5));
  run(1.0);
  EXPECT_EQ(b.chat->findFriend(id(c)), nullptr);
  EXPECT_FALSE(heard(b, "Carol accepted"));
  EXPECT_FALSE(heard(b, "Carol joins"));
  EXPECT_TRUE(b.answers.empty());
  // One from Alice's five and one from Carol.
  ASSERT_EQ(b.requests.size(), 2u);
  // Two connections: the two senders' requests may arrive in either order.
  const bool aliceFirst = b.requests[0].senderID == id(a);
  const FriendRequest fromAlice = b.requests[aliceFirst ? 0 : 1];
  const FriendRequest fromCarol = b.requests[aliceFirst ? 1 : 0];
  EXPECT_EQ(fromAlice.senderID, id(a));
  EXPECT_EQ(fromCarol.senderID, id(c)) << "from its real sender, whatever name it gives";
  EXPECT_EQ(fromCarol.senderName, "Alice");
  // Even a refusal ends the pending state, so Alice's next request becomes the third entry.
  b.chat->answerFriendRequest(fromAlice, false);
  a.chat->AddFriend(id(b), "Bob");
  ASSERT_TRUE(until([&] { return b.requests.size() == 3; }, 5)) << "answered: the next one may come";

  // A challenge naming another sender is from its real sender; a malformed one is ignored.
  c.chat->SendPrivateMessage(id(b),
                             online::privateMessage(online::challengeText({"PlayWithFriends", "1234", "Alice", id(a)}),
                                                    online::kChallengeFriend));
  c.chat->SendPrivateMessage(id(b), "{ gameMode :modeName,roomName :\"roomName\"}|CHALLENGEFRIEND");
  // Well formed as well, but Carol's first challenge is still open, so the count below stays at
  // one.
  c.chat->SendPrivateMessage(id(b),
                             online::privateMessage(online::challengeText({"PlayWithFriends", "1234", "Carol", id(c)}),
                                                    online::kChallengeFriend));
  ASSERT_TRUE(until([&] { return !b.challenges.empty(); }, 5));
  run(1.0);
  ASSERT_EQ(b.challenges.size(), 1u);
  EXPECT_EQ(b.challenges[0].senderID, id(c));
  EXPECT_EQ(b.challenges[0].roomName, "1234");
}

TEST_F(ChatFriendsTest, ADroppedConnectionComesBackWithBackOffAndOnlyOnce) {
  connectAll();
  befriend(a, b);
  // Asking again while connected opens no second connection.
  engine::net::ChatClient* first = a.chat->chatClient();
  a.chat->InitRelayChat();
  // The same client object shows that the second call kept the existing connection.
  EXPECT_EQ(a.chat->chatClient(), first);

  // Read before the reset, since afterwards there is no server to ask.
  const std::uint16_t port = server->port();
  server.reset();  // the service goes away
  ASSERT_TRUE(until([&] { return !a.chat->isConnected() && !b.chat->isConnected(); }, 5));
  // Losing one's own connection marks friends offline too, because their presence is no longer
  // known.
  EXPECT_FALSE(a.chat->findFriend(id(b))->isOnline);
  EXPECT_DOUBLE_EQ(a.chat->pendingRetry(), ChatManager::kFirstRetry);
  // Each failed attempt waits twice as long.
  ASSERT_TRUE(until([&] { return a.chat->pendingRetry() == 2 * ChatManager::kFirstRetry; }, 5));
  ASSERT_TRUE(until([&] { return a.chat->pendingRetry() == 4 * ChatManager::kFirstRetry; }, 5));

  startServer(port);  // back, with the same sessions
  // The limit is longer here because the server may return in the middle of a back-off that has
  // already grown.
  ASSERT_TRUE(until([&] { return a.chat->isConnected() && b.chat->isConnected(); }, 15));
  ASSERT_TRUE(until([&] { return a.chat->findFriend(id(b))->isOnline && b.chat->findFriend(id(a))->isOnline; }, 5));
  // Zero means that no retry is waiting.
  EXPECT_EQ(a.chat->pendingRetry(), 0.0);
}

}  // namespace
