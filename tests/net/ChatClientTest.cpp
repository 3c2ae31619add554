// The chat client against a real ginrummy-server on loopback.
#include <gtest/gtest.h>

#include "engine/net/ChatClient.h"
#include "tests/net/NetTestSupport.h"
#include "tests/server/support/TestServer.h"

namespace nettest {
namespace {

using engine::net::ChatClient;
using engine::net::DisconnectCause;

// One chat client together with a record of every event it reports, which the tests wait on and
// compare. The handlers capture the object's own address, so a user has to stay where it was built
// and must not be copied or moved.
struct User {
  User(engine::net::IoThread& io, engine::MainThreadQueue& queue) : client(io, queue) {
    auto& e = client.events;
    e.onConnected = [this](const std::string& id) { userId = id; };
    e.onSubscribed = [this](const std::vector<std::string>& channels) { subscribed = channels; };
    e.onChannelMessage = [this](const std::string& channel, const std::string& sender, const std::string& message) {
      channelMessages.push_back(channel + "/" + sender + "/" + message);
    };
    e.onPrivateMessage = [this](const std::string& sender, const std::string& message) {
      privateMessages.push_back(sender + "/" + message);
    };
    e.onStatusUpdate = [this](const std::string& user, int status) {
      statuses.push_back(user + "=" + std::to_string(status));
    };
    e.onPrivateMessageDropped = [this](const std::string& to, const std::string&) { dropped.push_back(to); };
    e.onError = [this](const std::string&, const std::string& code, const std::string&) { errors.push_back(code); };
    e.onDisconnected = [this](DisconnectCause c, const std::string& reason) {
      cause = c;
      closeReason = reason;
      disconnected = true;
    };
  }

  ChatClient client;
  std::string userId;
  std::vector<std::string> subscribed, channelMessages, privateMessages, statuses, dropped, errors;
  bool disconnected = false;
  DisconnectCause cause = DisconnectCause::ClientRequest;
  std::string closeReason;
};

// One server with two users on a shared queue and I/O thread. Both users are declared last and so
// are destroyed first, while the queue and the thread their clients refer to still exist.
class ChatClientTest : public ::testing::Test {
 protected:
  std::string url() const { return "ws://127.0.0.1:" + std::to_string(server.port()); }
  bool until(const std::function<bool()>& done) { return runFramesUntil(queue, done); }
  // A true result from connect means only that the attempt has begun; the session counts once the
  // client reports itself connected. The "dev:" prefix makes the ID a token this test server
  // accepts, and the server must report the same ID back.
  void signIn(User& user, const std::string& id) {
    ASSERT_TRUE(user.client.connect(url(), "dev:" + id));
    ASSERT_TRUE(until([&] { return user.client.isConnected(); }));
    EXPECT_EQ(user.userId, id);
  }

  servertest::TestServer server;
  engine::MainThreadQueue queue;
  engine::net::IoThread io;
  User alice{io, queue}, bob{io, queue};
};

TEST_F(ChatClientTest, ChannelsPresenceAndPrivateMessages) {
  signIn(alice, "alice");
  // Bob is added before he signs in, so the first status is an immediate 0. His sign-in then
  // brings 2, and his disconnect at the end brings 0 again, three reports in all.
  ASSERT_TRUE(alice.client.addFriends({"bob"}));
  ASSERT_TRUE(until([&] { return alice.statuses.size() == 1; }));
  EXPECT_EQ(alice.statuses[0], "bob=0");
  signIn(bob, "bob");
  ASSERT_TRUE(until([&] { return alice.statuses.size() == 2; }));
  EXPECT_EQ(alice.statuses[1], "bob=2");

  for (auto* user : {&alice, &bob}) ASSERT_TRUE(user->client.subscribe({"friends_3"}));
  // Both subscriptions must be confirmed before anything is published, or the message could go out
  // before a user has joined the channel.
  ASSERT_TRUE(until([&] { return !alice.subscribed.empty() && !bob.subscribed.empty(); }));
  EXPECT_EQ(alice.client.channels(), std::vector<std::string>{"friends_3"});
  ASSERT_TRUE(bob.client.publish("friends_3", "hi"));
  // Bob is waited for as well: the sender gets his own channel message back.
  ASSERT_TRUE(until([&] { return !alice.channelMessages.empty() && !bob.channelMessages.empty(); }));
  EXPECT_EQ(alice.channelMessages[0], "friends_3/bob/hi");

  ASSERT_TRUE(alice.client.sendPrivateMessage("bob", "Alice|FRIENDREQUEST"));
  // Nobody is signed in under this ID, so the message comes back to Alice as dropped, carrying the
  // recipient's name, while the one to Bob arrives with its text unchanged.
  ASSERT_TRUE(alice.client.sendPrivateMessage("nobody", "hello?"));
  ASSERT_TRUE(until([&] { return !bob.privateMessages.empty() && !alice.dropped.empty(); }));
  EXPECT_EQ(bob.privateMessages[0], "alice/Alice|FRIENDREQUEST");
  EXPECT_EQ(alice.dropped[0], "nobody");

  bob.client.disconnect();
  ASSERT_TRUE(until([&] { return alice.statuses.size() == 3; }));
  EXPECT_EQ(alice.statuses[2], "bob=0");
  EXPECT_EQ(bob.cause, DisconnectCause::ClientRequest);
  EXPECT_FALSE(bob.client.publish("friends_3", "gone"));  // not connected: nothing sent
}

TEST_F(ChatClientTest, ARefusedTokenEndsTheConnectionWithTheReason) {
  // The connect call still returns true, because the token is judged by the server only after the
  // connection is made.
  ASSERT_TRUE(alice.client.connect(url(), "alice"));  // a bare user ID is no session
  ASSERT_TRUE(until([&] { return alice.disconnected; }));
  // The refusal arrives twice over: as an error event with a code, and then as a close by the
  // server whose reason is readable text.
  EXPECT_EQ(alice.errors, std::vector<std::string>{"authFailed"});
  EXPECT_EQ(alice.cause, DisconnectCause::ServerClosed);
  EXPECT_EQ(alice.closeReason, "invalid session token");
  EXPECT_FALSE(alice.client.isConnected());
}

}  // namespace
}  // namespace nettest
