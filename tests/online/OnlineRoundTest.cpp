// Whole rounds between two game tables through a real ginrummy-server on
// loopback: the deal from the master's deck, turns acknowledged by both, the
// knock or the exhausted stock, and the hands exchanged at the end. Both
// tables must show the same cards after every move.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/net/RoomClient.h"
#include "engine/platform/KeyValueStore.h"
#include "match/HeadlessTable.h"
#include "online/ServerAddress.h"
#include "services/GameConsts.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"
#include "services/ServiceHooks.h"
#include "tests/match/DealOrder.h"
#include "tests/online/OnlineTestSupport.h"
#include "tests/server/support/TestServer.h"
#include "tests/support/FrameWait.h"

namespace {

using game::GameConsts;
using game::PlayMode;

// Sorting drops the order in which a table arranged the hand, so two tables holding the same cards
// compare equal. The order is plain text order, where "10,s," comes before "2,h,"; only equality
// matters here.
std::vector<std::string> sortedHand(const rules::Player& seat) {
  std::vector<std::string> cards;
  for (const rules::Card* card : seat.mCards) cards.push_back(card->mCardStr);
  std::sort(cards.begin(), cards.end());
  return cards;
}

// Unlike a hand, the pile keeps its order: both tables must have discarded the same cards in the
// same sequence. The last entry is the newest card.
std::vector<std::string> pile(const match::GameScene& table) {
  std::vector<std::string> cards;
  for (const rules::Card* card : table.round().discardPile()) cards.push_back(card->mCardStr);
  return cards;
}

class OnlineRound : public testing::Test {
 protected:
  match::GameScene& makeTable(uint64_t seed) {
    match::GameSceneRefs refs;
    refs.autoplay = true;  // the computer's rules play the local seat
    refs.deckSeed = seed;
    return match::buildHeadlessTable(world.createNode("Table"), std::move(refs));
  }
  bool inRoom(const match::GameScene& t) const { return t.relay().roomClient() && t.relay().roomClient()->inRoom(); }
  // Frames of game time, each with a moment of real time for the network.
  bool until(const std::function<bool()>& done, double limitSeconds) {
    return testsupport::untilFrames(done, limitSeconds, [this] {
      world.advanceFrames(1);
      if (everyFrame) everyFrame();
    });
  }

  // Where the two tables have applied the same moves, they hold the same cards.
  void expectSameTables(const match::GameScene& a, const match::GameScene& b) {
    const auto& ra = a.round();
    const auto& rb = b.round();
    // While a move is still on its way the tables rightly differ, so such frames are skipped
    // instead of failing. Deck position, pile size and the mirrored hand sizes must agree before
    // cards are compared.
    if (ra.deck().mDeckTopPtr != rb.deck().mDeckTopPtr || ra.discardPile().size() != rb.discardPile().size()) return;
    if (a.mPlayers.size() < 2 || b.mPlayers.size() < 2) return;
    if (a.mPlayers[0].mCards.size() != b.mPlayers[1].mCards.size()) return;
    if (a.mPlayers[1].mCards.size() != b.mPlayers[0].mCards.size()) return;
    // Counts the frames really compared, so a test can tell that the early returns did not skip
    // them all.
    ++comparisons;
    // Each table puts itself in seat 0, so seat 0 of one is seat 1 of the other.
    EXPECT_EQ(sortedHand(a.mPlayers[0]), sortedHand(b.mPlayers[1]));
    EXPECT_EQ(sortedHand(a.mPlayers[1]), sortedHand(b.mPlayers[0]));
    EXPECT_EQ(pile(a), pile(b));
    EXPECT_EQ(ra.deck().getCount(), rb.deck().getCount());
  }

  servertest::TestServer server;
  onlinetest::FreshGameState state{"online-round", server.port()};
  engine::World world{engine::ClockMode::Manual};
  std::function<void()> everyFrame;
  int comparisons = 0;
};

// The first table is in its room before the second is created, so the first is the master and the
// second joins it. Both seats are then played automatically to the end of a round.
TEST_F(OnlineRound, TwoTablesPlayARoundInStepAndScoreItAlike) {
  match::GameScene& a = makeTable(1);
  ASSERT_TRUE(until([&] { return inRoom(a); }, 10));
  match::GameScene& b = makeTable(2);
  std::vector<rules::RoundOutcome> endedA, endedB;
  a.roundFinished.subscribe([&](const rules::RoundOutcome& o) { endedA.push_back(o); });
  b.roundFinished.subscribe([&](const rules::RoundOutcome& o) { endedB.push_back(o); });

  // Seated by actor number, each table with itself first; the deal is the master's.
  ASSERT_TRUE(until([&] { return a.mDealing && b.mDealing; }, 20));
  ASSERT_EQ(a.mPlayers.size(), 2u);
  EXPECT_EQ(a.mPlayers[0].mID, b.mPlayers[1].mID);
  EXPECT_EQ(a.mPlayers[1].mID, b.mPlayers[0].mID);
  EXPECT_EQ(a.mCardsDeck.mDeck, b.mCardsDeck.mDeck);

  // The relay hop: from the frame in which a table threw a card to the
  // message's arrival at the other table.
  using Clock = std::chrono::steady_clock;
  // Throw times waiting for their message, oldest first: index 0 for throws of the first table, 1
  // for those of the second.
  std::vector<Clock::time_point> thrownAt[2];
  std::vector<double> hopMs;
  size_t pileA = 0, pileB = 0;
  online::RelayManager::sArrivalProbe = [&](const engine::net::RemoteCall& call) {
    if (call.method != "onCardDiscardedByOtherPlayer") return;
    // The sender is an actor number. If it equals the first table's own player the throw was made
    // there, otherwise at the second table.
    auto& sent = thrownAt[call.sender == a.mPlayers[0].mID ? 0 : 1];
    // A message with no recorded throw has nothing to be measured against and is left out.
    if (sent.empty()) return;
    hopMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent.front()).count());
    sent.erase(sent.begin());
  };
  everyFrame = [&] {
    expectSameTables(a, b);
    // A card thrown by a table's own seat this frame.
    const auto& pa = a.round().discardPile();
    // The pile grew while the turn was at this table's own seat, so the card was thrown here.
    // Growth during the other seat's turn is the other table's discard arriving.
    if (pa.size() > pileA && a.mPlayerIndex == 0) thrownAt[0].push_back(Clock::now());
    const auto& pb = b.round().discardPile();
    if (pb.size() > pileB && b.mPlayerIndex == 0) thrownAt[1].push_back(Clock::now());
    // The size is stored when the pile shrinks too. If a player takes from a pile of 5 and then
    // discards, 4 is remembered and the return to 5 counts as a throw.
    pileA = pa.size();
    pileB = pb.size();
  };
  ASSERT_TRUE(until([&] { return !endedA.empty() && !endedB.empty(); }, 600));
  everyFrame = nullptr;
  // The probe is static and refers to locals of this test, as the frame hook does, so both are
  // emptied once the round is over.
  online::RelayManager::sArrivalProbe = nullptr;
  // Besides asking for a real exchange of turns, this keeps the median and percentile indexes
  // below within a filled list.
  ASSERT_GT(hopMs.size(), 5u);
  std::sort(hopMs.begin(), hopMs.end());
  // Both figures are picked by index from the sorted list: with 40 samples the median is entry 20
  // and p99 is entry 40 * 99 / 100 = 39, the last.
  std::printf("relay hop over loopback: median %.2f ms, p99 %.2f ms over %zu discards\n", hopMs[hopMs.size() / 2],
              hopMs[std::min(hopMs.size() - 1, hopMs.size() * 99 / 100)], hopMs.size());
  EXPECT_GT(comparisons, 100);

  const rules::RoundOutcome& oa = endedA.front();
  std::printf("round ended %d (drawn %d) after %d comparisons, stock %d, points %d\n", int(oa.end), int(oa.drawn),
              comparisons, a.round().deck().getCount(), oa.score.points);
  const rules::RoundOutcome& ob = endedB.front();
  EXPECT_EQ(oa.end, ob.end);
  EXPECT_EQ(oa.drawn, ob.drawn);
  // A drawn round has no knocker or winner to compare.
  if (!oa.drawn) {
    // Seats are numbered from each table's own view, so 1 minus the seat turns one view into the
    // other: 0 becomes 1 and 1 becomes 0.
    EXPECT_EQ(oa.knockerSeat, 1 - ob.knockerSeat);
    EXPECT_EQ(oa.winnerSeat, 1 - ob.winnerSeat);
    EXPECT_EQ(oa.score.points, ob.score.points);
  }
  EXPECT_EQ(a.mPlayers[0].getTotalPoints(), b.mPlayers[1].getTotalPoints());
  EXPECT_EQ(a.mPlayers[1].getTotalPoints(), b.mPlayers[0].getTotalPoints());
}

TEST_F(OnlineRound, NextRoundStartsAfterTheCountdownAndASlowerTableKeepsItsDeal) {
  match::GameScene& a = makeTable(5);
  ASSERT_TRUE(until([&] { return inRoom(a); }, 10));
  match::GameScene& b = makeTable(6);
  // The second table's countdown runs ten seconds longer: the master's next
  // deal reaches it while its own countdown still runs.
  b.relay().NEW_MATCH_INTERVAL = 25;
  std::vector<rules::RoundOutcome> endedA, endedB;
  a.roundFinished.subscribe([&](const rules::RoundOutcome& o) { endedA.push_back(o); });
  b.roundFinished.subscribe([&](const rules::RoundOutcome& o) { endedB.push_back(o); });
  std::vector<int32_t> openers;  // who held the first turn of each round
  everyFrame = [&] {
    expectSameTables(a, b);
    // Records one opener per round: in round 2 with one entry stored, the first frame with a valid
    // turn adds the second. An index of -1 means that nobody has the turn yet.
    if (a.mPlayerIndex >= 0 && int(openers.size()) < a.mRound)
      openers.push_back(a.mPlayers[size_t(a.mPlayerIndex)].mID);
  };
  // The limit is in game seconds and has to cover two full rounds and the longer countdown between
  // them.
  ASSERT_TRUE(until([&] { return endedA.size() >= 2 && endedB.size() >= 2; }, 900));
  everyFrame = nullptr;
  EXPECT_EQ(a.mRound, b.mRound);
  ASSERT_GE(openers.size(), 2u);
  const int32_t low = std::min(a.mPlayers[0].mID, a.mPlayers[1].mID);
  const int32_t high = std::max(a.mPlayers[0].mID, a.mPlayers[1].mID);
  // The opening turn changes hands: the lower actor number starts round 1, the higher one round 2.
  EXPECT_EQ(openers[0], low);
  EXPECT_EQ(openers[1], high);
  for (size_t round = 0; round < 2; ++round) {
    EXPECT_EQ(endedA[round].end, endedB[round].end);
    if (!endedA[round].drawn) {
      EXPECT_EQ(endedA[round].winnerSeat, 1 - endedB[round].winnerSeat);
    }
  }
  EXPECT_EQ(a.mPlayers[0].getTotalPoints(), b.mPlayers[1].getTotalPoints());
  EXPECT_EQ(a.mPlayers[1].getTotalPoints(), b.mPlayers[0].getTotalPoints());
}

// The first hand is complete as dealt: 2 to 5 of hearts, three sevens, and 9 to jack of spades
// make 4 + 3 + 3 = 10 cards in melds. The other hand starts with no meld, so the gin must earn
// points.
TEST_F(OnlineRound, AGinOnTheMastersDeckIsScoredAlikeOnBothTables) {
  match::GameScene& a = makeTable(7);
  ASSERT_TRUE(until([&] { return inRoom(a); }, 10));
  // The master deals its own seat first: a hand already in melds, whatever it draws.
  a.mCardsDeck.setDeck(
      gametest::dealOrder({"2,h,", "3,h,", "4,h,", "5,h,", "7,c,", "7,d,", "7,s,", "9,s,", "10,s,", "j,s,"},
                          {"a,c,", "2,c,", "3,d,", "5,d,", "8,h,", "9,h,", "j,d,", "q,c,", "k,c,", "4,s,"}, "k,h,",
                          {"k,d,", "k,s,", "q,d,", "2,d,"}));
  // Created only after the deck is stacked, so the deal that the master sends carries the prepared
  // order.
  match::GameScene& b = makeTable(8);
  std::vector<rules::RoundOutcome> endedA, endedB;
  a.roundFinished.subscribe([&](const rules::RoundOutcome& o) { endedA.push_back(o); });
  b.roundFinished.subscribe([&](const rules::RoundOutcome& o) { endedB.push_back(o); });
  everyFrame = [&] { expectSameTables(a, b); };
  ASSERT_TRUE(until([&] { return !endedA.empty() && !endedB.empty(); }, 300));
  everyFrame = nullptr;
  const rules::RoundOutcome& oa = endedA.front();
  const rules::RoundOutcome& ob = endedB.front();
  EXPECT_EQ(oa.end, rules::RoundEnd::Gin);
  EXPECT_EQ(ob.end, rules::RoundEnd::Gin);
  EXPECT_EQ(oa.knockerSeat, 0);
  EXPECT_EQ(ob.knockerSeat, 1);
  EXPECT_EQ(oa.score.points, ob.score.points);
  EXPECT_GT(oa.score.points, 0);
  EXPECT_EQ(a.mPlayers[0].getTotalPoints(), b.mPlayers[1].getTotalPoints());
  EXPECT_EQ(a.mPlayers[1].getTotalPoints(), b.mPlayers[0].getTotalPoints());
}

TEST_F(OnlineRound, ARoundDrawnAtTwoStockCardsCountsForNobodyOnEitherTable) {
  // At a table where the computer's rules play for gin, the master's deck
  // of this seed runs the stock down to its last two cards.
  GameConsts::GAME_TYPE = game::GameType::NoKnock;
  match::GameScene& a = makeTable(29);
  ASSERT_TRUE(until([&] { return inRoom(a); }, 10));
  match::GameScene& b = makeTable(30);
  std::vector<rules::RoundOutcome> endedA, endedB;
  a.roundFinished.subscribe([&](const rules::RoundOutcome& o) { endedA.push_back(o); });
  b.roundFinished.subscribe([&](const rules::RoundOutcome& o) { endedB.push_back(o); });
  everyFrame = [&] { expectSameTables(a, b); };
  ASSERT_TRUE(until([&] { return !endedA.empty() && !endedB.empty(); }, 900));
  everyFrame = nullptr;
  GameConsts::GAME_TYPE = game::GameType::Knock;
  const rules::RoundOutcome& oa = endedA.front();
  const rules::RoundOutcome& ob = endedB.front();
  ASSERT_TRUE(oa.drawn) << "the deck of this seed no longer gives a drawn round: ended by " << int(oa.end);
  EXPECT_TRUE(ob.drawn);
  EXPECT_EQ(a.round().deck().getCount(), 2);
  EXPECT_EQ(b.round().deck().getCount(), 2);
  for (const match::GameScene* t : {&a, &b}) {
    EXPECT_EQ(t->mPlayers[0].getTotalPoints(), 0);
    EXPECT_EQ(t->mPlayers[1].getTotalPoints(), 0);
  }
}

// A peer that speaks the room protocol and sends what it likes.
struct RawPeer {
  // The handler captures this, so a peer must stay where it was constructed.
  RawPeer(engine::net::IoThread& io, engine::MainThreadQueue& queue) : client(io, queue) {
    client.events.onRemoteCall = [this](const engine::net::RemoteCall& call) {
      if (call.method != "setDeck") return;
      // A new deal replaces the previous one instead of being added to it. Each argument has to be
      // a string.
      deck.clear();
      for (const auto& v : call.args) deck.push_back(std::get<std::string>(v));
    };
  }
  // The call goes to the others in the room and is flushed at once, so it does not wait for the
  // next frame.
  void send(const std::string& method, std::vector<engine::net::Value> args = {}) {
    client.rpc(method, engine::net::RpcTarget::others(), std::move(args));
    client.flush();
  }
  engine::net::RoomClient client;
  std::vector<std::string> deck;
};

// The host's seat is not on autoplay, so during its turn the table should stand still and any
// change must come from the peer's calls.
TEST_F(OnlineRound, APeerOutOfTurnOrImpersonatingChangesNothing) {
  match::GameSceneRefs refs;
  refs.deckSeed = 3;  // the local seat waits for its player
  match::GameScene& a = match::buildHeadlessTable(world.createNode("Table"), std::move(refs));
  ASSERT_TRUE(until([&] { return inRoom(a); }, 10));
  // Declared before the peer so that the network thread outlives the client using it. The peer's
  // events go through the world's main queue and arrive as frames are advanced.
  engine::net::IoThread io;
  RawPeer peer(io, world.mainThread());
  bool joined = false;
  peer.client.events.onJoinedLobby = [&] { peer.client.joinRoom(a.relay().roomClient()->room().name); };
  peer.client.events.onJoinedRoom = [&] { joined = true; };
  ASSERT_TRUE(peer.client.connect(online::ServerChoice::url, "v4.1", "peer"));
  // No table looks after this client, so its outgoing messages are flushed by the frame hook.
  everyFrame = [&] { peer.client.flush(); };
  ASSERT_TRUE(until([&] { return joined && !peer.deck.empty(); }, 10));
  using engine::net::Value;
  const int32_t me = peer.client.localActor();
  const int32_t host = a.relay().roomClient()->localActor();
  ASSERT_EQ(peer.deck, a.mCardsDeck.mDeck);

  // Two acknowledgements of the deal from one player count once: the turn
  // waits for the host's own.
  peer.send("dealACK", {Value{engine::net::PlayerRef{me}}});
  peer.send("dealACK", {Value{engine::net::PlayerRef{me}}});
  peer.send("dealACK", {Value{engine::net::PlayerRef{host}}});  // not about itself
  ASSERT_TRUE(until([&] { return a.round().phase() == rules::Phase::Dealing && a.mDealing; }, 5));
  // A condition that never holds simply runs 30 frames, time for the acknowledgements to arrive.
  // The false result is expected and ignored.
  until([] { return false; }, 0.5);
  EXPECT_EQ(a.mPlayerIndex, -1);

  // Round 1 opens with the lower actor number: the host's.
  ASSERT_TRUE(until([&] { return a.mPlayerIndex == 0; }, 20));
  ASSERT_TRUE(until([&] { return a.mIsMyTurn; }, 5));
  // Stock, hands and pile are noted before the forged calls and compared with the table
  // afterwards.
  const int stock = a.round().deck().getCount();
  const auto peerHand = sortedHand(a.mPlayers[1]);
  const auto myHand = sortedHand(a.mPlayers[0]);
  const auto pileBefore = pile(a);
  // The card that really lies next in the deck. A forged draw naming it cannot be turned down
  // merely for naming the wrong card.
  const std::string next = a.round().deck().mDeck[size_t(a.round().deck().mDeckTopPtr)];

  peer.send("onAddNewCardToPlayer", {Value{me}, Value{next}, Value{1}});               // out of turn
  peer.send("onAddNewCardToPlayer", {Value{me}, Value{pileBefore.back()}, Value{2}});  // out of turn
  peer.send("onCardDiscardedByOtherPlayer", {Value{me}, Value{peerHand.front()}, Value{false}});
  peer.send("onKnockByOtherPlayer", {Value{me}});
  peer.send("onPassByPlayer");
  peer.send("onAddNewCardToPlayer", {Value{host}, Value{next}, Value{1}});  // in the host's name
  peer.send("onCardDiscardedByOtherPlayer", {Value{host}, Value{myHand.front()}, Value{false}});
  peer.send("setNextPlayerTurn", {Value{me}});  // only the master moves the turn
  peer.send("setDeck", {Value{std::string("a,s,")}});
  peer.send("onAckTurnOver", {Value{me}});
  peer.send("onAckTurnOver", {Value{me}});  // counted once: the turn stays
  peer.send("onGameFinished", {Value{std::string("a,s,*")}, Value{true}, Value{true}});
  // 120 frames let every call above reach the host, so the checks do not pass just because nothing
  // has arrived yet.
  until([] { return false; }, 2.0);

  EXPECT_EQ(a.mPlayerIndex, 0);
  EXPECT_TRUE(a.mIsMyTurn);
  EXPECT_EQ(a.round().deck().getCount(), stock);
  EXPECT_EQ(sortedHand(a.mPlayers[1]), peerHand);
  EXPECT_EQ(sortedHand(a.mPlayers[0]), myHand);
  EXPECT_EQ(pile(a), pileBefore);
  EXPECT_FALSE(a.mPlayers[1].mIsKnocked);
  EXPECT_FALSE(a.round().isOver());
  // The hook refers to the local peer and is dropped before that peer disconnects and goes out of
  // scope.
  everyFrame = nullptr;
  peer.client.disconnect();
}

}  // namespace
