// Chat across three nodes: channel lines, private messages, presence and the
// one-connection-per-user rule reach users wherever they connected.
#include <gtest/gtest.h>

#include "tests/server/cluster/ClusterFixture.h"

namespace servertest {
namespace {

using ChatAcrossNodes = ThreeNodes;

// The deaf client shares cat's node but never subscribes, so its silence shows that a line follows
// subscriptions and is not handed to everyone on a node.
TEST_F(ChatAcrossNodes, AChannelLineReachesEverySubscriberOnce) {
  auto ann = chatClient(a->port(), "ann");
  auto bob = chatClient(b->port(), "bob");
  auto cat = chatClient(c->port(), "cat");
  auto deaf = chatClient(c->port(), "deaf");
  for (auto* user : {ann.get(), bob.get(), cat.get()}) {
    user->send({{"op", "subscribe"}, {"channels", {"lobby"}}});
    user->expect("subscribed");
  }
  // Redis counts subscribed connections, so 3 means one each for nodes a, b and c. Pub/sub keeps
  // nothing for late listeners, so a line published sooner could miss a node.
  ASSERT_TRUE(eventually([&] { return probe.subscribers("gr:chat:lobby") == 3; }));

  bob->send({{"op", "publish"}, {"channel", "lobby"}, {"message", "hello from b"}});
  // The sender is in this loop too: bob gets his own line back, once like the others.
  for (auto* user : {ann.get(), bob.get(), cat.get()}) {
    const Json line = user->expect("message");
    EXPECT_EQ(line["sender"], "bob");
    EXPECT_EQ(line["message"], "hello from b");
    EXPECT_TRUE(user->quiet(100ms)) << "a line came twice";
  }
  EXPECT_TRUE(deaf->quiet());

  cat->send({{"op", "unsubscribe"}, {"channels", {"lobby"}}});
  cat->expect("unsubscribed");
  // Node c gives up its Redis subscription with cat, its last lobby subscriber, which leaves a and
  // b.
  ASSERT_TRUE(eventually([&] { return probe.subscribers("gr:chat:lobby") == 2; }));
  ann->send({{"op", "publish"}, {"channel", "lobby"}, {"message", "again"}});
  EXPECT_EQ(bob->expect("message")["message"], "again");
  EXPECT_TRUE(cat->quiet());
}

TEST_F(ChatAcrossNodes, PrivateMessagesFindTheirUserOnAnyNode) {
  auto ann = chatClient(a->port(), "ann");
  auto bob = chatClient(c->port(), "bob");
  ASSERT_TRUE(eventually([&] { return probe.subscribers("gr:user:bob") == 1; }));

  ann->send({{"op", "private"}, {"to", "bob"}, {"message", "psst"}});
  const Json message = bob->expect("private");
  EXPECT_EQ(message["sender"], "ann");
  EXPECT_EQ(message["message"], "psst");
  // Unlike a channel line, a private message is not echoed to its sender.
  EXPECT_TRUE(ann->quiet());

  ann->send({{"op", "private"}, {"to", "nobody"}, {"message", "hello?"}});
  const Json refused = ann->expect("error");
  EXPECT_EQ(refused["code"], "userOffline");
  EXPECT_EQ(refused["to"], "nobody");
}

TEST_F(ChatAcrossNodes, PresenceFlipsAcrossNodesAndASecondSignInClosesTheFirst) {
  auto watcher = chatClient(a->port(), "watcher");
  watcher->send({{"op", "addFriends"}, {"users", {"fred"}}});
  EXPECT_EQ(watcher->expect("status")["status"], 0);
  // Waiting here keeps the watcher from missing the change to 2 when fred signs in.
  ASSERT_TRUE(eventually([&] { return probe.subscribers("gr:status:fred") == 1; }));

  auto fred = chatClient(b->port(), "fred");
  EXPECT_EQ(watcher->expect("status")["status"], 2);
  fred->send({{"op", "setStatus"}, {"status", 3}});
  EXPECT_EQ(watcher->expect("status")["status"], 3);

  // A watcher who comes later learns fred's status from the shared presence.
  auto late = chatClient(c->port(), "late");
  late->send({{"op", "addFriends"}, {"users", {"fred"}}});
  EXPECT_EQ(late->expect("status")["status"], 3);

  // fred signs in on another node: the first connection goes, fred stays online.
  auto again = chatClient(c->port(), "fred");
  EXPECT_TRUE(fred->waitClosed());
  // Both nodes may listen for fred during the handover; the reply reaching the new connection
  // below shows that the remaining one is node c.
  ASSERT_TRUE(eventually([&] { return probe.subscribers("gr:user:fred") == 1; }));
  watcher->send({{"op", "private"}, {"to", "fred"}, {"message", "still there?"}});
  EXPECT_EQ(again->expect("private")["message"], "still there?");

  again.reset();
  for (auto* user : {watcher.get(), late.get()}) {
    std::optional<Json> status;
    // Other messages may be queued ahead of the sign-out, so this reads past them until status 0.
    // The default of -1 skips messages without a status, and an empty receive ends the loop and
    // fails the assertion.
    while ((status = user->receive()) && status->value("status", -1) != 0) {
    }
    ASSERT_TRUE(status.has_value()) << "fred's sign-out never arrived";
  }
}

}  // namespace
}  // namespace servertest
