// The chat service: sign-in through the session verifier, channels,
// presence of friends and private messages.
#include <gtest/gtest.h>

#include <memory>

#include "base/TokenBucket.h"
#include "tests/server/support/TestServer.h"
#include "tests/server/support/TestSocket.h"

namespace servertest {
namespace {

TEST(ChatSignIn, WithoutAVerifierEveryConnectionIsRefused) {
  auto options = testOptions();
  // With development sign-in off, these options leave the server no way to check a token, so even
  // a well-formed "dev:" one is refused.
  options.devAuth = false;
  TestServer server(options);
  TestSocket socket(server.port(), "/chat");
  socket.send({{"op", "auth"}, {"token", "dev:alice"}});
  EXPECT_EQ(socket.expect("error")["code"], "authUnavailable");
  ASSERT_TRUE(socket.waitClosed());
  EXPECT_EQ(socket.closeReason(), "chat authentication is not configured on this server");
}

TEST(ChatSignIn, DevelopmentIdentitiesOnlyInTheirOwnForm) {
  TestServer server;
  // The prefix is required and case-sensitive, something must follow it, and the name may hold
  // neither a space nor a slash.
  const char* refused[] = {"alice", "dev:", "dev:al ice", "DEV:alice", "dev:a/b"};
  for (const char* token : refused) {
    SCOPED_TRACE(token);
    // A failed sign-in closes its connection, so each token needs a new one.
    TestSocket socket(server.port(), "/chat");
    socket.send({{"op", "auth"}, {"token", token}});
    EXPECT_EQ(socket.expect("error")["code"], "authFailed");
    ASSERT_TRUE(socket.waitClosed());
    EXPECT_EQ(socket.closeReason(), "invalid session token");
  }
  TestSocket first(server.port(), "/chat");
  // The request itself is well formed; what closes the connection is that it comes before "auth".
  first.send({{"op", "subscribe"}, {"channels", {"x"}}});
  ASSERT_TRUE(first.waitClosed());
  EXPECT_EQ(first.closeReason(), "expected \"auth\" first");
}

TEST(ChatSignIn, ASecondSignInReplacesTheFirstConnection) {
  TestServer server;
  auto older = chatClient(server.port(), "alice");
  auto newer = chatClient(server.port(), "alice");
  ASSERT_TRUE(older->waitClosed());
  EXPECT_EQ(older->closeReason(), "signed in from another connection");
  auto bob = chatClient(server.port(), "bob");
  bob->send({{"op", "private"}, {"to", "alice"}, {"message", "hi"}});
  // The name must now lead to the newer connection. If the end of the older one removed "alice" by
  // name alone, this message would come back to bob as undeliverable.
  EXPECT_EQ(newer->expect("private")["message"], "hi");
}

TEST(ChatRateLimit, ABurstThenTheRateOnTheServersClock) {
  // Time moves when the test moves it, so a slow machine cannot earn the client extra messages.
  const auto clock = std::make_shared<base::ManualClock>();
  auto options = testOptions();
  options.rateClock = clock;
  options.chatLimits.messagesPerSecond = 2;
  options.chatLimits.messageBurst = 4;
  TestServer server(options);
  auto alice = chatClient(server.port(), "alice");  // "auth" is the first of the four
  // Waiting for the answer makes sure that the server has counted this message before the clock
  // moves on.
  const auto subscribe = [&] {
    alice->send({{"op", "subscribe"}, {"channels", {"c"}}});
    alice->expect("subscribed");
  };
  for (int i = 0; i < 3; ++i) subscribe();
  clock->advance(std::chrono::milliseconds(500));  // one more at two a second
  subscribe();
  EXPECT_FALSE(alice->closed());

  // The sixth message, where the burst of 4 and the 1 earned in half a second allow five.
  alice->send({{"op", "subscribe"}, {"channels", {"c"}}});
  ASSERT_TRUE(alice->waitClosed());
  EXPECT_EQ(alice->closeCode(), 1008);
  EXPECT_EQ(alice->closeReason(), "too many messages");
}

// Members are built in this order and destroyed in reverse, so the server runs before the clients
// connect and outlives them.
class Chat : public ::testing::Test {
 protected:
  TestServer server;
  std::unique_ptr<TestSocket> alice = chatClient(server.port(), "alice");
  std::unique_ptr<TestSocket> bob = chatClient(server.port(), "bob");
};

TEST_F(Chat, ChannelsDeliverToSubscribersOnly) {
  // Both answers are awaited before anything is published, because requests on different
  // connections have no order between them and bob could miss the message.
  for (auto* socket : {alice.get(), bob.get()}) {
    socket->send({{"op", "subscribe"}, {"channels", {"friends_3"}}});
    EXPECT_EQ(socket->expect("subscribed")["channels"], Json({"friends_3"}));
  }
  auto carol = chatClient(server.port(), "carol");
  // Quotes, comma and colon show that the text passes through the JSON on both ways unchanged.
  const std::string text = R"(he said "hi, there": ok)";
  alice->send({{"op", "publish"}, {"channel", "friends_3"}, {"message", text}});
  // The sender is a subscriber too and gets its own message back.
  for (auto* socket : {alice.get(), bob.get()}) {
    const Json message = socket->expect("message");
    EXPECT_EQ(message["channel"], "friends_3");
    EXPECT_EQ(message["sender"], "alice");
    EXPECT_EQ(message["message"], text);
  }
  EXPECT_TRUE(carol->quiet());
  // Publishing needs a subscription just as receiving does.
  carol->send({{"op", "publish"}, {"channel", "friends_3"}, {"message", "let me in"}});
  EXPECT_EQ(carol->expect("error")["code"], "notSubscribed");

  bob->send({{"op", "unsubscribe"}, {"channels", {"friends_3"}}});
  bob->expect("unsubscribed");
  alice->send({{"op", "publish"}, {"channel", "friends_3"}, {"message", "again"}});
  // Alice's own copy shows that the message has been delivered, so bob's silence afterwards means
  // something.
  alice->expect("message");
  EXPECT_TRUE(bob->quiet());
}

TEST_F(Chat, FriendsSeeStatusChangesUntilRemoved) {
  // Each user listed is answered with a status at once, in the order of the list, connected or
  // not.
  alice->send({{"op", "addFriends"}, {"users", {"bob", "dave"}}});
  const Json bobNow = alice->expect("status");
  EXPECT_EQ(bobNow["user"], "bob");
  EXPECT_EQ(bobNow["status"], 2);
  EXPECT_EQ(alice->expect("status")["status"], 0);  // dave is not connected

  auto dave = chatClient(server.port(), "dave");
  const Json daveOnline = alice->expect("status");
  EXPECT_EQ(daveOnline["user"], "dave");
  EXPECT_EQ(daveOnline["status"], 2);
  dave->send({{"op", "setStatus"}, {"status", 3}});
  EXPECT_EQ(alice->expect("status")["status"], 3);
  // Destroying the socket ends dave's connection without any request from him, and alice is still
  // told.
  dave.reset();
  const Json daveGone = alice->expect("status");
  EXPECT_EQ(daveGone["user"], "dave");
  EXPECT_EQ(daveGone["status"], 0);

  EXPECT_TRUE(bob->quiet(50ms));  // bob listed nobody
  alice->send({{"op", "removeFriends"}, {"users", {"bob"}}});
  bob->send({{"op", "setStatus"}, {"status", 4}});
  EXPECT_TRUE(alice->quiet());
}

TEST_F(Chat, PrivateMessagesReachConnectedUsersOrComeBackAsDropped) {
  alice->send({{"op", "private"}, {"to", "bob"}, {"message", "Alice|FRIENDREQUEST"}});
  const Json received = bob->expect("private");
  EXPECT_EQ(received["sender"], "alice");
  EXPECT_EQ(received["message"], "Alice|FRIENDREQUEST");
  // Unlike a published message, a private one is not echoed to its sender.
  EXPECT_TRUE(alice->quiet(50ms));

  alice->send({{"op", "private"}, {"to", "zed"}, {"message", "hello?"}});
  const Json dropped = alice->expect("error");
  EXPECT_EQ(dropped["code"], "userOffline");
  // The error names the recipient, so the sender can tell which message was lost.
  EXPECT_EQ(dropped["to"], "zed");
}

TEST_F(Chat, InvalidRequestsAreAnswered) {
  // Among the faults are a channel list that is a plain string, a status out of range, a missing
  // message, one of 3000 characters and an unknown op.
  const Json requests[] = {
      {{"op", "subscribe"}, {"channels", "friends_3"}},
      {{"op", "subscribe"}, {"channels", {""}}},
      {{"op", "setStatus"}, {"status", 300}},
      {{"op", "private"}, {"to", "bob"}},
      {{"op", "private"}, {"to", "bob"}, {"message", std::string(3000, 'x')}},
      {{"op", "shout"}},
  };
  for (const auto& request : requests) {
    SCOPED_TRACE(request.dump());
    // The requests share one connection, so each answer also shows that the fault before it did
    // not close it.
    alice->send(request);
    EXPECT_EQ(alice->expect("error")["code"], "badRequest");
  }
  EXPECT_FALSE(alice->closed());
}

}  // namespace
}  // namespace servertest
