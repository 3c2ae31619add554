// The nodes of the online services the game knows: the server setting's
// list, what the nodes announce, and the next node when one is lost.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "online/ServerAddress.h"

namespace {

using online::ServerChoice;
using List = std::vector<std::string>;

class ServiceNodes : public testing::Test {
 protected:
  void TearDown() override { ServerChoice::reset(); }
};

TEST_F(ServiceNodes, AServerSettingIsOneAddressOrAListOfOneScheme) {
  const std::pair<const char*, std::optional<List>> cases[] = {
      {"ws://127.0.0.1:1", List{"ws://127.0.0.1:1"}},
      {"ws://127.0.0.1:1/relay", List{"ws://127.0.0.1:1"}},
      {"ws://127.0.0.1:1,ws://127.0.0.1:2", List{"ws://127.0.0.1:1", "ws://127.0.0.1:2"}},
      {" wss://a.example:443 , wss://[::1]:2 ", List{"wss://a.example:443", "wss://[::1]:2"}},
      {"wss://a.example:443,ws://127.0.0.1:2", std::nullopt},  // a secure list never leads to a plain node
      {"ws://127.0.0.1:2,wss://a.example:443", std::nullopt},
      {"ws://127.0.0.1:1,ws://127.0.0.1:1/relay", std::nullopt},  // the same node twice
      {"ws://127.0.0.1:1,", std::nullopt},
      {",ws://127.0.0.1:1", std::nullopt},
      {"ws://127.0.0.1:1,http://127.0.0.1:2", std::nullopt},
      {"ws://127.0.0.1:1;ws://127.0.0.1:2", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(online::parseServerList(text), expected) << text;

  std::string seventeen;
  for (int port = 1; port <= 17; ++port)
    seventeen.append(port > 1 ? "," : "").append("ws://127.0.0.1:").append(std::to_string(port));
  EXPECT_EQ(online::parseServerList(seventeen), std::nullopt);
  EXPECT_EQ(online::parseServerList(seventeen.substr(0, seventeen.rfind(','))).value_or(List{}).size(), 16u);
}

TEST_F(ServiceNodes, ALostNodeHandsOnToTheNextOnceAndTheListGoesRound) {
  ServerChoice::choose("ws://127.0.0.1:1,ws://127.0.0.1:2,ws://127.0.0.1:3");
  EXPECT_EQ(ServerChoice::url, "ws://127.0.0.1:1");
  EXPECT_EQ(ServerChoice::knownNodes(), 3u);
  EXPECT_TRUE(ServerChoice::nodeLost("ws://127.0.0.1:1/relay"));
  EXPECT_EQ(ServerChoice::url, "ws://127.0.0.1:2");
  // The room and the chat both find node 1 gone: it moves on once.
  EXPECT_FALSE(ServerChoice::nodeLost("ws://127.0.0.1:1"));
  EXPECT_EQ(ServerChoice::url, "ws://127.0.0.1:2");
  EXPECT_TRUE(ServerChoice::nodeLost("ws://127.0.0.1:2"));
  EXPECT_TRUE(ServerChoice::nodeLost("ws://127.0.0.1:3"));
  EXPECT_EQ(ServerChoice::url, "ws://127.0.0.1:1");

  // One server: nothing to move to, and it stays exactly as named.
  ServerChoice::choose("ws://127.0.0.1:9/relay");
  EXPECT_FALSE(ServerChoice::nodeLost("ws://127.0.0.1:9"));
  EXPECT_EQ(ServerChoice::url, "ws://127.0.0.1:9/relay");
  EXPECT_EQ(ServerChoice::knownNodes(), 1u);
}

TEST_F(ServiceNodes, TheNodeInUseTellsTheOthersOfItsOwnSchemeOnly) {
  struct Case {
    const char* setting;
    const char* from;
    List announced;
    List known;
  };
  const Case cases[] = {
      // A single named node learns its service's nodes, itself first.
      {"ws://127.0.0.1:1",
       "ws://127.0.0.1:1",
       {"ws://127.0.0.1:1/relay", "ws://127.0.0.1:2/relay"},
       {"ws://127.0.0.1:1", "ws://127.0.0.1:2"}},
      // The named ones stay, the announced ones follow.
      {"ws://127.0.0.1:1,ws://127.0.0.1:3",
       "ws://127.0.0.1:1",
       {"ws://127.0.0.1:1/relay", "ws://127.0.0.1:2/relay"},
       {"ws://127.0.0.1:1", "ws://127.0.0.1:3", "ws://127.0.0.1:2"}},
      // A secure node never hands the game a plain address.
      {"wss://a.example:443",
       "wss://a.example:443",
       {"wss://a.example:443/relay", "ws://b.example:80/relay", "wss://c.example:443/relay"},
       {"wss://a.example:443", "wss://c.example:443"}},
      // Only the node in use is believed; texts that are no address are skipped.
      {"ws://127.0.0.1:1", "ws://127.0.0.1:7", {"ws://127.0.0.1:8/relay"}, {}},
      {"ws://127.0.0.1:1", "ws://127.0.0.1:1", {"http://127.0.0.1:2", "nonsense", ""}, {}},
  };
  for (const Case& c : cases) {
    ServerChoice::choose(c.setting);
    ServerChoice::learn(c.from, c.announced);
    EXPECT_EQ(ServerChoice::nodes, c.known) << c.setting << " told by " << c.from;
  }

  // A later welcome replaces what the last one announced.
  ServerChoice::choose("ws://127.0.0.1:1");
  ServerChoice::learn("ws://127.0.0.1:1", {"ws://127.0.0.1:1/relay", "ws://127.0.0.1:2/relay"});
  ServerChoice::learn("ws://127.0.0.1:1", {"ws://127.0.0.1:1/relay", "ws://127.0.0.1:3/relay"});
  EXPECT_EQ(ServerChoice::nodes, (List{"ws://127.0.0.1:1", "ws://127.0.0.1:3"}));
  // At most sixteen nodes are kept.
  List many;
  for (int port = 1; port <= 40; ++port) many.push_back("ws://127.0.0.1:" + std::to_string(port) + "/relay");
  ServerChoice::learn("ws://127.0.0.1:1", many);
  EXPECT_EQ(ServerChoice::nodes.size(), online::kMaxServiceNodes);
}

TEST_F(ServiceNodes, AClientAskingAgainAfterAFailureIsGivenTheNextNode) {
  ServerChoice::choose("ws://127.0.0.1:1,ws://127.0.0.1:2");
  online::ServiceNodeChooser backend;
  EXPECT_EQ(backend.nodeToUse(), "ws://127.0.0.1:1");
  EXPECT_EQ(backend.nodeToUse(), "ws://127.0.0.1:2");  // asked again: node 1 did not answer
  // The room found node 2 gone first: asking again gives the node in use.
  EXPECT_TRUE(ServerChoice::nodeLost("ws://127.0.0.1:2"));
  EXPECT_EQ(backend.nodeToUse(), "ws://127.0.0.1:1");
}

TEST_F(ServiceNodes, ASessionGoesOnlyBetweenNodesOfTheServiceInUse) {
  ServerChoice::choose("ws://127.0.0.1:1,ws://127.0.0.1:2");
  EXPECT_TRUE(ServerChoice::areNodesOfOneService("http://127.0.0.1:1", "http://127.0.0.1:2"));
  EXPECT_TRUE(ServerChoice::areNodesOfOneService("ws://127.0.0.1:2/relay", "http://127.0.0.1:1"));
  EXPECT_FALSE(ServerChoice::areNodesOfOneService("http://127.0.0.1:1", "http://127.0.0.1:3"));
  EXPECT_FALSE(ServerChoice::areNodesOfOneService("http://127.0.0.1:1", "https://127.0.0.1:2"));
  ServerChoice::choose("ws://127.0.0.1:1");
  EXPECT_FALSE(ServerChoice::areNodesOfOneService("http://127.0.0.1:1", "http://127.0.0.1:2"));
}

}  // namespace
