// How online matches end besides their last round, between two game tables
// through a real ginrummy-server on loopback: the other player leaving at
// every moment of a game, a turn that runs out, the background, and the
// rematch at a private table. Each table has its own world, so that one can
// go to the background (or be suspended) while the other plays on. The
// coins of both are followed: one's win is always the other's stake.
#include <algorithm>
#include <chrono>
#include <memory>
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
#include "tests/online/OnlineTestSupport.h"
#include "tests/server/support/TestServer.h"
#include "tests/support/FrameWait.h"

namespace {

using game::GameConsts;
using game::PlayMode;
using localization::LKeys;

struct Shown {
  std::string title, text;
  std::function<void()> onYes, onNo;
};

// What a player would see of the match's end.
class EndView : public match::MatchView {
 public:
  std::vector<Shown> dialogs, choices;
  std::vector<std::string> overlays;
  int menus = 0;
  void showMessage(const std::string& title, const std::string& text, const std::string&,
                   std::function<void()> onClose) override {
    dialogs.push_back({title, text, std::move(onClose), {}});
  }
  void showChoice(const std::string& title, const std::string& text, const std::string&, const std::string&,
                  std::function<void()> onYes, std::function<void()> onNo) override {
    choices.push_back({title, text, std::move(onYes), std::move(onNo)});
  }
  void showProgressOverlay(const std::string& text) override { overlays.push_back(text); }
  void returnToMainMenu() override { ++menus; }
  bool saw(LKeys title) const {
    return std::any_of(dialogs.begin(), dialogs.end(),
                       [&](const Shown& d) { return d.title == localization::keyName(title); });
  }
};

std::string key(LKeys k) { return std::string(localization::keyName(k)); }

// One player: a world of its own, a table, and the coins its games moved.
struct Side {
  std::unique_ptr<engine::World> world;
  EndView view;
  match::GameScene* table = nullptr;
  int coins = 0;
  bool frozen = false;  // suspended: its world stands still
  int32_t actor() const { return table->relay().roomClient() ? table->relay().roomClient()->localActor() : 0; }
  bool isMaster() const { return table->relay().roomClient() && table->relay().roomClient()->isMasterClient(); }
  bool inRoom() const { return table->relay().roomClient() && table->relay().roomClient()->inRoom(); }
  void pause(bool paused) { world->applicationPause(paused); }
};

class MatchEndings : public testing::Test {
 protected:
  void SetUp() override { coinsAtStart = game::PlayerProfile::totalCoins(); }
  void TearDown() override {
    online::RelayManager::sArrivalProbe = nullptr;
    a.world.reset();
    b.world.reset();
  }

  void seat(Side& s, uint64_t seed, bool autoplay, float turnSeconds = 60.0f) {
    s.world = std::make_unique<engine::World>(engine::ClockMode::Manual);
    match::GameSceneRefs refs;
    refs.autoplay = autoplay;
    refs.deckSeed = seed;
    refs.view = &s.view;
    refs.backendManagerExists = [] { return true; };
    s.table = &match::buildHeadlessTable(s.world->createNode("Table"), std::move(refs));
    s.table->relay().NEW_MATCH_INTERVAL = 2;
    for (int seatIndex = 0; seatIndex < 2; ++seatIndex) s.table->timer(seatIndex)->time = turnSeconds;
    s.table->coinsMoved.subscribe([&s](int amount) { s.coins += amount; });
  }
  // Random matchmaking: `a` opens the room (and is its master), `b` joins.
  void meet(bool autoplayA = true, bool autoplayB = true, float turnSeconds = 60.0f) {
    seat(a, 11, autoplayA, turnSeconds);
    ASSERT_TRUE(until([&] { return a.inRoom(); }, 10));
    seat(b, 12, autoplayB, turnSeconds);
  }
  // A private table that `a` creates and `b` joins by its code.
  void meetAtPrivateTable() {
    GameConsts::PLAY_MODE = PlayMode::PlayWithFriends;
    GameConsts::PVT_TABLE_MODE = game::PvtTableMode::Create;
    seat(a, 21, true);
    ASSERT_TRUE(until([&] { return a.inRoom(); }, 10));
    // Past the share question: the table waits for the friend.
    ASSERT_EQ(a.view.choices.size(), 1u);
    a.view.choices.back().onNo();
    GameConsts::PVT_TABLE_MODE = game::PvtTableMode::Join;
    GameConsts::PVT_ROOM_CODE = a.table->relay().mRoomCode;
    seat(b, 22, true);
  }

  // Frames of game time on each world that is not suspended, each with a
  // moment of real time for the network.
  bool until(const std::function<bool()>& done, double limitSeconds) {
    return testsupport::untilFrames(done, limitSeconds, [this] {
      for (Side* s : {&a, &b})
        if (s->world && !s->frozen) s->world->advanceFrames(1);
    });
  }
  void run(double seconds) {
    until([] { return false; }, seconds);
  }
  bool playing(const Side& s) const { return s.table->round().phase() == rules::Phase::Playing; }
  bool discards(const Side& s, size_t n) const { return playing(s) && s.table->round().discardPile().size() >= n; }
  // Both totals one point short of the end: the next scored round ends the game.
  void nearTheEnd() {
    for (Side* s : {&a, &b})
      for (rules::Player& p : s->table->mPlayers) p.mRoundPoints.push_back(GameConsts::MATCH_POINT - 1);
  }
  // Whatever the flow, the two players' coin changes add up.
  void expectCoinsAddUp() {
    EXPECT_EQ(a.coins + b.coins, 0) << "a " << a.coins << ", b " << b.coins;
    EXPECT_EQ(game::PlayerProfile::totalCoins(), coinsAtStart + a.coins + b.coins);
  }
  int bet() const { return GameConsts::PLAYER_BET_AMOUNT; }

  servertest::TestServer server;
  onlinetest::FreshGameState state{"match-endings", server.port()};
  Side a, b;
  int coinsAtStart = 0;
};

// --- departures ------------------------------------------------------------------

TEST_F(MatchEndings, TheOtherPlayerLeavingAtEachMomentOfAGameEndsItOnceWithTheCoinsAddingUp) {
  enum class When { Deal, Play, Countdown };
  struct Case {
    const char* name;
    When when;
    bool closesWindow;  // the window closed rather than the quit button
    LKeys body;
    int stayerCoins;  // in stakes
  };
  const Case cases[] = {
      {"during the deal", When::Deal, false, LKeys::PLAYERLEFTWHILEDEALING, 0},
      {"during play", When::Play, true, LKeys::PLAYERLEFTMSG, 1},
      {"during the countdown", When::Countdown, false, LKeys::PLAYERLEFTMSG, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a = {};
    b = {};
    GameConsts::PLAY_MODE = PlayMode::Online;
    meet();
    ASSERT_TRUE(until([&] { return a.coins == -bet() && b.coins == -bet(); }, 20));
    if (c.when == When::Play) {
      ASSERT_TRUE(until([&] { return discards(a, 3) && discards(b, 3); }, 60));
    } else if (c.when == When::Countdown) {
      ASSERT_TRUE(until(
          [&] {
            return a.table->round().isOver() && a.table->isGameInPlay() &&
                   a.table->relay().mNewGameTimer < a.table->relay().NEW_MATCH_INTERVAL;
          },
          300));
    }
    ASSERT_TRUE(c.when != When::Deal || a.table->relay().mIsDealing);
    if (c.closesWindow)
      b.world->applicationQuit();
    else
      b.table->relay().disconnectFromRelay();
    b.frozen = true;
    ASSERT_TRUE(until([&] { return !a.view.dialogs.empty(); }, 10));
    const int countdown = a.table->relay().mNewGameTimer;
    run(3.0);  // nothing more comes: no second payout, no next round
    EXPECT_EQ(a.table->relay().mNewGameTimer, countdown);
    EXPECT_FALSE(a.table->relay().mIsWaitingForNewMatch);
    ASSERT_EQ(a.view.dialogs.size(), 1u);
    EXPECT_EQ(a.view.dialogs[0].title, key(LKeys::PLAYERLEFT));
    EXPECT_EQ(a.view.dialogs[0].text.rfind(key(c.body), 0), 0u) << a.view.dialogs[0].text;
    if (c.stayerCoins > 0) {
      EXPECT_NE(a.view.dialogs[0].text.find("<size=40>" + std::to_string(2 * bet()) + "</size> Coins!"),
                std::string::npos);
    }
    EXPECT_EQ(a.coins, c.stayerCoins * bet());
    EXPECT_FALSE(a.inRoom());
    expectCoinsAddUp();
    a.view.dialogs[0].onYes();
    EXPECT_EQ(a.view.menus, 1);
    a.world.reset();
    b.world.reset();
    coinsAtStart = game::PlayerProfile::totalCoins();
  }
}

TEST_F(MatchEndings, LeavingRightAfterTheLastRoundLeavesTheGameToItsScore) {
  meet();
  ASSERT_TRUE(until([&] { return playing(a) && playing(b); }, 20));
  nearTheEnd();
  // The leaver goes the moment the last round is decided on its table,
  // before the other table has shown or scored anything of it.
  ASSERT_TRUE(until([&] { return b.table->isGameDecided(); }, 600));
  const bool bWon = b.table->round().outcome().gameWinnerSeat == 0;
  b.table->relay().disconnectFromRelay();
  b.frozen = true;
  ASSERT_TRUE(until([&] { return a.table->isGameSettled(); }, 30));
  run(2.0);
  EXPECT_FALSE(a.view.saw(LKeys::PLAYERLEFT));
  EXPECT_EQ(b.coins, bWon ? bet() : -bet());
  EXPECT_EQ(a.coins, bWon ? -bet() : bet());
  expectCoinsAddUp();
}

// --- turn timeouts ------------------------------------------------------------

TEST_F(MatchEndings, TheOtherPlayersTurnRunningOutIsDecidedByTheMasterOnce) {
  // The master's seat plays; the other seat waits for a player who never moves.
  meet(true, false, 6.0f);
  std::vector<std::string> verdicts;  // what each table heard of the timeout
  online::RelayManager::sArrivalProbe = [&](const engine::net::RemoteCall& call) {
    if (call.method == "stopTimer" || call.method == "onTimeOutForYou") verdicts.push_back(call.method);
  };
  ASSERT_TRUE(until([&] { return b.table->mIsMyTurn; }, 60));
  ASSERT_TRUE(until([&] { return !a.view.dialogs.empty() && !b.view.dialogs.empty() && !b.inRoom(); }, 20));
  run(3.0);
  // The timed-out player's own dialog, once, though both its timer and the
  // master told it.
  ASSERT_EQ(b.view.dialogs.size(), 1u);
  EXPECT_EQ(b.view.dialogs[0].title, key(LKeys::TIMEOUT));
  EXPECT_EQ(b.view.dialogs[0].text, key(LKeys::TIMEOUTMSG));
  // The master's verdict with the amount won.
  ASSERT_EQ(a.view.dialogs.size(), 1u);
  EXPECT_EQ(a.view.dialogs[0].title, key(LKeys::TIMEOUT));
  EXPECT_EQ(a.view.dialogs[0].text,
            key(LKeys::TIMEOUTMSGOPPNT) + "\n<size=40>" + std::to_string(2 * bet()) + "</size> Coins!");
  EXPECT_EQ(std::count(verdicts.begin(), verdicts.end(), "stopTimer"), 1);
  EXPECT_EQ(std::count(verdicts.begin(), verdicts.end(), "onTimeOutForYou"), 1);
  EXPECT_EQ(b.table->mPlayers[0].mTimeOutCount, 1);
  EXPECT_EQ(a.table->mPlayers[1].mTimeOutCount, 1);
  // A second report of the same expiry counts for nothing.
  a.table->relay().onTimeOut(b.actor());
  EXPECT_EQ(a.view.dialogs.size(), 1u);
  EXPECT_EQ(a.coins, bet());
  EXPECT_EQ(b.coins, -bet());
  expectCoinsAddUp();
  b.view.dialogs[0].onYes();
  EXPECT_EQ(b.view.menus, 1);
}

TEST_F(MatchEndings, TheMastersOwnTurnRunningOutIsATimeoutForTheOther) {
  // Round 1 opens with the master's seat, whose player never moves.
  meet(false, true, 6.0f);
  ASSERT_TRUE(until([&] { return !a.view.dialogs.empty() && !b.view.dialogs.empty(); }, 60));
  run(2.0);
  ASSERT_EQ(a.view.dialogs.size(), 1u);
  EXPECT_EQ(a.view.dialogs[0].text, key(LKeys::TIMEOUTMSG));
  ASSERT_EQ(b.view.dialogs.size(), 1u);
  EXPECT_EQ(b.view.dialogs[0].title, key(LKeys::TIMEOUT));
  EXPECT_EQ(b.view.dialogs[0].text.rfind(key(LKeys::TIMEOUTMSGOPPNT), 0), 0u);
  EXPECT_EQ(b.coins, bet());
  expectCoinsAddUp();
}

// --- the rematch at a private table ----------------------------------------------

TEST_F(MatchEndings, ARematchStartsExactlyOneNewGameOnceBothAcceptAndNobodyIsAway) {
  struct Case {
    const char* name;
    bool masterAsks;  // else the other player asks
    bool askedTwice;  // the request goes out twice
    bool askerAway;   // the answering player is in the background when asked
    bool accepted;
    bool broke = false;  // the answerer's coins no longer cover the stake
  };
  const Case cases[] = {
      {"asked by the master", true, false, false, true},
      {"asked by the other player, twice", false, true, false, true},
      {"while the other player is in the background", true, false, true, true},
      {"declined", true, false, false, false},
      {"accepted without the coins for the stake", true, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a = {};
    b = {};
    meetAtPrivateTable();
    ASSERT_TRUE(until([&] { return playing(a) && playing(b); }, 30));
    nearTheEnd();
    ASSERT_TRUE(until([&] { return a.table->relay().isRematchOpen() && b.table->relay().isRematchOpen(); }, 600));
    EXPECT_EQ(a.coins + b.coins, 0);
    const int coinsA = a.coins, coinsB = b.coins;
    int decks = 0, playAgain = 0;
    online::RelayManager::sArrivalProbe = [&](const engine::net::RemoteCall& call) {
      if (call.method == "setDeck") ++decks;
      if (call.method == "onPlayAgain") ++playAgain;
    };
    Side& asker = c.masterAsks ? a : b;
    Side& answerer = c.masterAsks ? b : a;
    // The private table's share question came before.
    const size_t asked = answerer.view.choices.size();
    if (c.askerAway) answerer.pause(true);
    asker.table->relay().onRematch("asker");
    if (c.askedTwice) asker.table->relay().onRematch("asker");
    ASSERT_TRUE(until([&] { return answerer.view.choices.size() > asked; }, 10));
    run(1.0);
    EXPECT_EQ(playAgain, 1);
    ASSERT_EQ(answerer.view.choices.size(), asked + 1);
    const Shown question = answerer.view.choices.back();
    EXPECT_EQ(question.title, key(LKeys::REMATCH));
    EXPECT_EQ(question.text, "asker " + key(LKeys::PLAYAGAINMSG));
    if (c.broke) game::PlayerProfile::SubtractCoins(game::PlayerProfile::totalCoins() - bet() + 1);
    if (!c.accepted || c.broke) {
      if (c.broke) {
        question.onYes();
        ASSERT_FALSE(answerer.view.dialogs.empty());
        EXPECT_EQ(answerer.view.dialogs.back().title, key(LKeys::NOCOINS));
        answerer.view.dialogs.back().onYes();
      } else {
        question.onNo();
      }
      EXPECT_EQ(answerer.view.overlays.back(), key(LKeys::PLEASEWAIT));
      ASSERT_TRUE(until([&] { return answerer.view.menus == 1; }, 5));
      EXPECT_TRUE(until([&] { return !answerer.inRoom(); }, 5));
      ASSERT_TRUE(until([&] { return asker.view.saw(LKeys::PLAYERLEFT); }, 5));
      EXPECT_EQ(asker.view.dialogs.back().text, key(LKeys::ALLPLAYERSLEFT));
      run(1.0);
      EXPECT_EQ(decks, 0);
      EXPECT_EQ(a.coins, coinsA);
      EXPECT_EQ(b.coins, coinsB);
    } else {
      question.onYes();
      if (c.askerAway) {
        // Accepted by both, but nothing starts while a player is away.
        run(4.0);
        EXPECT_EQ(decks, 0);
        answerer.pause(false);
      }
      ASSERT_TRUE(until([&] { return decks > 0 && a.coins == coinsA - bet() && b.coins == coinsB - bet(); }, 20));
      EXPECT_EQ(a.table->mRound, 1);
      EXPECT_EQ(b.table->mRound, 1);
      EXPECT_EQ(a.table->mPlayers[0].getTotalPoints(), 0);
      // A request that comes late, once the new game is on, starts nothing.
      b.table->relay().roomClient()->rpc("onRequestOthersForRematch", engine::net::RpcTarget::masterClient(),
                                         {engine::net::Value{b.actor()}, engine::net::Value{std::string("late")}});
      b.table->relay().roomClient()->rpc("onAcceptRematchReq", engine::net::RpcTarget::masterClient());
      run(5.0);
      EXPECT_EQ(decks, 2);  // one deck, on each table
      EXPECT_EQ(playAgain, 1);
      EXPECT_EQ(a.table->mRound, b.table->mRound);
      EXPECT_TRUE(a.table->isGameInPlay());
    }
    online::RelayManager::sArrivalProbe = nullptr;
    a.world.reset();
    b.world.reset();
    coinsAtStart = game::PlayerProfile::totalCoins();
  }
}

// --- the background ---------------------------------------------------------------

TEST_F(MatchEndings, TheMasterGoingToTheBackgroundHandsItsRoleOnAndTheMatchGoesOn) {
  meet();
  ASSERT_TRUE(until([&] { return discards(a, 2) && discards(b, 2); }, 60));
  ASSERT_TRUE(a.isMaster());
  // A minimised desktop game keeps running: only the role moves.
  a.pause(true);
  ASSERT_TRUE(until([&] { return b.isMaster() && !a.isMaster(); }, 5));
  EXPECT_FALSE(b.table->mPlayers[1].mIsActive);
  const size_t pile = a.table->round().discardPile().size();
  ASSERT_TRUE(until([&] { return discards(a, pile + 4) || a.table->round().isOver(); }, 120));
  a.pause(false);
  ASSERT_TRUE(until([&] { return b.table->mPlayers[1].mIsActive; }, 5));
  EXPECT_TRUE(b.isMaster());
  EXPECT_TRUE(a.view.dialogs.empty());
  EXPECT_TRUE(b.view.dialogs.empty());
}

TEST_F(MatchEndings, AReturnWithinTheBackgroundTimeoutResumesTheTurnFromTheMastersTimer) {
  meet();
  ASSERT_TRUE(until([&] { return playing(a) && playing(b); }, 30));
  // The other table is suspended the moment the master hands it the turn,
  // before it has heard of it.
  ASSERT_TRUE(until([&] { return a.table->mPlayerIndex == 1 && b.table->mPlayerIndex == 1; }, 60));
  b.pause(true);
  b.frozen = true;
  run(4.0);
  EXPECT_GT(a.table->timer(1)->onlineTimer, 3.5f);
  b.frozen = false;
  b.pause(false);
  // Its turn starts, and the ring goes on from the master's time.
  ASSERT_TRUE(until([&] { return b.table->timer(0)->coolingDown && b.table->timer(0)->onlineTimer > 3.5f; }, 3));
  EXPECT_NEAR(b.table->timer(0)->onlineTimer, a.table->timer(1)->onlineTimer, 0.5f);
  ASSERT_TRUE(until([&] { return discards(a, 3) && discards(b, 3); }, 60));
  EXPECT_TRUE(a.view.dialogs.empty());
  EXPECT_TRUE(b.view.dialogs.empty());
}

TEST_F(MatchEndings, TooLongInTheBackgroundEndsWithTimeOutAndThePotForTheOther) {
  meet(true, true, 600.0f);
  ASSERT_TRUE(until([&] { return discards(a, 2) && discards(b, 2); }, 60));
  // Sixty seconds in play; two here. The connection stays while the keep-alive goes
  // on (the server's idle limit is never reached), then the client closes it itself.
  b.table->relay().BACKGROUND_TIMEOUT = 2;
  const auto wentAway = std::chrono::steady_clock::now();
  b.pause(true);
  b.frozen = true;
  ASSERT_TRUE(until([&] { return !a.view.dialogs.empty(); }, 600));
  const double away = std::chrono::duration<double>(std::chrono::steady_clock::now() - wentAway).count();
  EXPECT_GE(away, 1.9);
  EXPECT_EQ(a.view.dialogs[0].title, key(LKeys::PLAYERLEFT));
  b.frozen = false;
  b.pause(false);
  ASSERT_TRUE(until([&] { return !b.view.dialogs.empty(); }, 5));
  EXPECT_EQ(b.view.dialogs[0].title, "Time out");
  EXPECT_EQ(b.view.dialogs[0].text, "Sorry! You went background for too long!");
  run(1.0);
  EXPECT_EQ(a.coins, bet());
  EXPECT_EQ(b.coins, -bet());
  expectCoinsAddUp();
}

TEST_F(MatchEndings, ABackgroundedClientKeepsItsSeatPastTheServersIdleLimitUntilItsOwnTimeout) {
  // The times of play scaled down: an idle limit of 1.5 s, a keep-alive every
  // 0.5 s, a background timeout of 4 s.
  server::app::ServerOptions options = servertest::testOptions();
  options.idleLimit = std::chrono::milliseconds(1500);
  servertest::TestServer strict(options);
  online::ServerChoice::url = "ws://127.0.0.1:" + std::to_string(strict.port());
  auto scaled = [](Side& s) {
    s.table->relay().KEEP_ALIVE_SECONDS = 0.5;
    s.table->relay().BACKGROUND_TIMEOUT = 4;
  };
  seat(a, 31, true, 600.0f);
  scaled(a);
  ASSERT_TRUE(until([&] { return a.inRoom(); }, 10));
  seat(b, 32, true, 600.0f);
  scaled(b);
  ASSERT_TRUE(until([&] { return discards(a, 2) && discards(b, 2); }, 60));
  const auto wentAway = std::chrono::steady_clock::now();
  b.pause(true);
  b.frozen = true;
  ASSERT_TRUE(until([&] { return !a.view.dialogs.empty(); }, 1200));
  const double away = std::chrono::duration<double>(std::chrono::steady_clock::now() - wentAway).count();
  EXPECT_GE(away, 3.9);
  EXPECT_EQ(a.view.dialogs[0].title, key(LKeys::PLAYERLEFT));
  EXPECT_EQ(a.coins, bet());
}

// --- the messages of these flows out of place ---------------------------------------

TEST_F(MatchEndings, TheirMessagesFromTheWrongPlayerOrAtTheWrongTimeChangeNothing) {
  seat(a, 41, false);
  ASSERT_TRUE(until([&] { return a.inRoom(); }, 10));
  // The queue outlives the network thread that posts to it.
  engine::MainThreadQueue queue;
  engine::net::IoThread io;
  engine::net::RoomClient peer(io, queue);
  bool joined = false;
  peer.events.onJoinedLobby = [&] { peer.joinRoom(a.table->relay().roomClient()->room().name); };
  peer.events.onJoinedRoom = [&] { joined = true; };
  ASSERT_TRUE(peer.connect(online::ServerChoice::url, "v4.1", "peer"));
  auto pump = [&] {
    queue.runPending();
    peer.flush();
  };
  ASSERT_TRUE(until(
      [&] {
        pump();
        return joined && a.table->isGameInPlay();
      },
      20));
  using engine::net::Value;
  const int32_t me = peer.localActor();
  const int32_t host = a.actor();
  auto say = [&](const std::string& method, std::vector<Value> args) {
    peer.rpc(method, engine::net::RpcTarget::others(), std::move(args));
    peer.flush();
  };
  // Only the master decides a timeout, and this peer is not the master.
  say("stopTimer", {Value{host}});
  say("onTimeOutForYou", {});
  // Pauses and times about someone else, or answered by someone not the master.
  say("onOtherPlayerPaused", {Value{host}, Value{true}});
  say("getRemainingTime", {Value{host}});
  say("onRecvRemaininTime", {Value{5.0f}, Value{me}, Value{int32_t(0)}});
  // The rematch while the game is on, and the master's part played by another.
  say("onRequestOthersForRematch", {Value{me}, Value{std::string("peer")}});
  say("onAcceptRematchReq", {});
  say("onAcceptRematchReq", {});
  say("onPlayAgain", {Value{me}, Value{std::string("peer")}});
  say("updateAccDecCount", {Value{int32_t(2)}, Value{int32_t(0)}});
  say("updateRoomPlayers", {Value{int32_t(3)}});
  say("onDeclineRematchReq", {});
  // Wrong types change nothing either.
  say("onOtherPlayerPaused", {Value{std::string("x")}, Value{true}});
  say("stopTimer", {});
  run(2.0);
  EXPECT_TRUE(a.view.dialogs.empty());
  EXPECT_TRUE(a.view.choices.empty() || a.view.choices.back().title != key(LKeys::REMATCH));
  EXPECT_TRUE(a.inRoom());
  EXPECT_TRUE(a.table->isGameInPlay());
  EXPECT_FALSE(a.table->mIsGameOver);
  EXPECT_FALSE(a.table->relay().mIsRematchRequested);
  EXPECT_TRUE(a.table->relay().mPausedIDs.empty());
  EXPECT_TRUE(a.table->mPlayers[0].mIsConnected);
  EXPECT_TRUE(a.table->mPlayers[1].mIsActive);
  EXPECT_EQ(a.coins, -bet());
  // Its own pause is news, and is heard.
  say("onOtherPlayerPaused", {Value{me}, Value{true}});
  run(0.5);
  EXPECT_FALSE(a.table->mPlayers[1].mIsActive);
  EXPECT_EQ(a.table->relay().mPausedIDs, std::vector<int32_t>{me});
  peer.disconnect();
}

}  // namespace
