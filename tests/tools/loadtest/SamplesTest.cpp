// The block a client process of the load tool hands back: every sample and
// count survives the trip, and a damaged block is refused, never half read.
#include "tools/loadtest/Samples.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

using loadtest::GroupResult;
using loadtest::NodeSamples;

// The values are picked to strain the encoding: 4'000'000'000 fits 32 bits only when unsigned, and
// the sent and received counts need more than 32. Some sample lists stay empty, and the two nodes
// differ, so mixing them up would show.
GroupResult twoNodes() {
  GroupResult result;
  result.connected = 400;
  result.seated = 199;
  result.failures = 2;
  result.nodes.resize(2);
  result.nodes[0].relay = {120, 95, 4'000'000'000u};
  result.nodes[0].joinDirect = {58};
  result.nodes[0].sent = 1'000'000'000'000ull;
  result.nodes[0].received = 999'999'999'999ull;
  result.nodes[0].players = 201;
  result.nodes[1].joinRedirected = {339, 6600};
  result.nodes[1].players = 197;
  return result;
}

// A field is only checked if it is named here, so a new one in NodeSamples needs its own line.
void expectSame(const NodeSamples& a, const NodeSamples& b) {
  EXPECT_EQ(a.relay, b.relay);
  EXPECT_EQ(a.joinDirect, b.joinDirect);
  EXPECT_EQ(a.joinRedirected, b.joinRedirected);
  EXPECT_EQ(a.sent, b.sent);
  EXPECT_EQ(a.received, b.received);
  EXPECT_EQ(a.players, b.players);
}

TEST(LoadToolSamples, ABlockGivesBackEverySampleAndCount) {
  const GroupResult sent = twoNodes();
  const GroupResult back = loadtest::decode(loadtest::encode(sent));
  EXPECT_EQ(back.connected, 400);
  EXPECT_EQ(back.seated, 199);
  EXPECT_EQ(back.failures, 2);
  ASSERT_EQ(back.nodes.size(), 2u);
  for (std::size_t n = 0; n < 2; ++n) expectSame(back.nodes[n], sent.nodes[n]);

  // A result without nodes must also survive, with nothing after the header to read.
  const GroupResult empty = loadtest::decode(loadtest::encode(GroupResult{}));
  EXPECT_TRUE(empty.nodes.empty());
}

// Every case damages its own copy of one good block, built when the loop calls its function.
TEST(LoadToolSamples, DamagedBlocksAreRefused) {
  const std::string good = loadtest::encode(twoNodes());
  const struct {
    const char* what;
    std::function<std::string()> block;
  } cases[] = {
      {"empty", [] { return std::string(); }},
      {"cut in the header", [&] { return good.substr(0, 12); }},
      {"cut in the samples", [&] { return good.substr(0, good.size() - 3); }},
      {"one byte too many", [&] { return good + "x"; }},
      {"not a report",
       [&] {
         std::string other = good;
         // Flipping bits with a value other than zero is certain to change the first byte,
         // whatever it was.
         other[0] ^= 0x5a;
         return other;
       }},
      {"a sample count past the block",
       [&] {
         // The first node's relay count sits after the magic, three counts,
         // the node count, and the node's players, sent and received.
         std::string other = good;
         // Eight fields of eight bytes come first, so the count fills bytes 64 to 71. Byte 71 is
         // the highest in little-endian order, and 0x7f there claims about 9 * 10^18 samples, far
         // more than the block holds.
         other[8 * 8 + 7] = '\x7f';
         return other;
       }},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(loadtest::decode(c.block()), std::runtime_error) << c.what;
  }
}

// The total starts without nodes, so the first add has to make room for two. The second adds the
// counts, as in 201 + 201 = 402 players, and appends the samples.
TEST(LoadToolSamples, GroupsAddNodeByNode) {
  GroupResult total;
  total.add(twoNodes());
  total.add(twoNodes());
  EXPECT_EQ(total.connected, 800);
  EXPECT_EQ(total.seated, 398);
  EXPECT_EQ(total.failures, 4);
  ASSERT_EQ(total.nodes.size(), 2u);
  EXPECT_EQ(total.nodes[0].relay.size(), 6u);
  EXPECT_EQ(total.nodes[0].players, 402);
  EXPECT_EQ(total.nodes[0].sent, 2'000'000'000'000ull);
  // The second group's samples follow the first's in their own order, neither sorted nor merged.
  EXPECT_EQ(total.nodes[1].joinRedirected, (std::vector<std::uint32_t>{339, 6600, 339, 6600}));
  EXPECT_EQ(total.nodes[1].players, 394);
}

}  // namespace
