/*
 * Runs turn timers and the next-round countdown on simulated frames, with pauses in between, to
 * pin down how time spent away is charged. Three of the tests install a manual wall clock, so a
 * pause can pass with frames standing still or with frames and wall clock moving together. Expiry
 * is seen through the static onTimeOut event, which passes on the id of the timer that ran out.
 */
#include <chrono>

#include "Hands.h"
#include "MatchFixture.h"
#include "match/Timer.h"
#include "online/RelayManager.h"

using namespace matchtest;

namespace {

class TimerTest : public MatchFixture {};

}  // namespace

TEST_F(TimerTest, BackgroundTimeCountsTowardsTheTurnUnlessTheSeatIsASubstitute) {
  world.setWallClock(std::make_unique<engine::ManualWallClock>());
  for (bool fake : {false, true}) {
    SCOPED_TRACE(fake);
    std::vector<int> expired;
    auto token = match::Timer::onTimeOut.subscribe([&](int id) { expired.push_back(id); });
    match::Timer& t = world.createNode("Seat").addComponent<match::Timer>();
    t.mId = 1;
    t.isFakePlayer = fake;
    world.advanceFrames(1);
    t.startTimer();
    EXPECT_TRUE(t.isRingShown());
    advance(9.0);
    // 50 s in the background: the manual game clock stands still meanwhile.
    world.applicationPause(true);
    world.manualWallClock()->advanceBy(std::chrono::seconds(50));
    world.applicationPause(false);
    advance(1.1);
    // The real seat reaches 9 + 50 + 1.1 = 60.1 s and expires once. The substitute is charged 9 +
    // 1.1 = 10.1 s, so it is still cooling down.
    EXPECT_EQ(expired, fake ? std::vector<int>{} : std::vector<int>{1});
    EXPECT_TRUE(t.isRingShown()) << "the ring stays up, full or running";
    EXPECT_EQ(t.coolingDown, fake);
    // The handler holds a reference to this pass's expired vector, so it must go before the vector
    // does.
    match::Timer::onTimeOut.unsubscribe(token);
    t.node().destroy();
    world.advanceFrames(1);
  }
}

TEST_F(TimerTest, OfflineTurnsShowNoRingAndNeverExpireAndAPauseIsRemembered) {
  int expired = 0;
  listen(match::Timer::onTimeOut, [&](int) { ++expired; });
  makeScriptedTable(dealOrder(kLooseHand, kLooseOpponent, "6,s,"));
  untilMyTurn();
  advance(120.0);  // a turn left far beyond any turn length
  EXPECT_TRUE(table->mIsMyTurn);
  EXPECT_EQ(expired, 0);
  for (int seat : {0, 1}) EXPECT_FALSE(table->timer(seat)->isRingShown());

  world.applicationPause(true);
  world.applicationPause(false);
  // Resuming does not clear the flag; it stays set until the round is reset.
  EXPECT_TRUE(table->mWasPaused);
  table->resetForNewRound();
  EXPECT_FALSE(table->mWasPaused);
}

TEST_F(TimerTest, AMinimisedWindowThatKeepsTickingCountsItsTimeAwayOnce) {
  world.setWallClock(std::make_unique<engine::ManualWallClock>());
  int expired = 0;
  listen(match::Timer::onTimeOut, [&](int) { ++expired; });
  match::Timer& t = world.createNode("Seat").addComponent<match::Timer>();
  world.advanceFrames(1);
  t.startTimer();
  advance(9.0);
  // Minimised, the game goes on running: frames and the wall clock move alike.
  world.applicationPause(true);
  advance(20.0);
  world.applicationPause(false);
  // 9 s before and 20 s away make 29. Adding the wall-clock gap on top of the ticked frames would
  // give 49.
  EXPECT_NEAR(t.onlineTimer, 29.0f, 0.1f);
  advance(30.5);
  EXPECT_EQ(expired, 0);
  advance(1.0);
  EXPECT_EQ(expired, 1);

  // A turn that starts while the window is away owes nothing to the time before it.
  t.startTimer();
  world.applicationPause(true);
  world.manualWallClock()->advanceBy(std::chrono::seconds(40));
  // Restarting during the pause drops the 40 s already gone, which the resume would otherwise add
  // to the new turn.
  t.startTimer();
  world.applicationPause(false);
  EXPECT_LT(t.onlineTimer, 1.0f);
}

TEST_F(TimerTest, TheNextRoundCountdownKeepsRealTimeWhetherTheWindowTicksOrNotWhileAway) {
  world.setWallClock(std::make_unique<engine::ManualWallClock>());
  for (bool ticking : {true, false}) {
    SCOPED_TRACE(ticking ? "minimised" : "suspended");
    online::RelayManager& relay = world.createNode("Relay").addComponent<online::RelayManager>();
    relay.NEW_MATCH_INTERVAL = relay.mNewGameTimer = 15;
    world.advanceFrames(1);
    relay.startNewGameNotice();
    advance(2.5);
    EXPECT_EQ(relay.mNewGameTimer, 12);
    world.applicationPause(true);
    if (ticking)
      advance(5.0);
    else
      world.manualWallClock()->advanceBy(std::chrono::seconds(5));
    world.applicationPause(false);
    // Both kinds of absence take 5 s off the 12. Counting frames and wall clock together would
    // leave 2.
    EXPECT_EQ(relay.mNewGameTimer, 7);
    relay.stopNewGameNotice();
    relay.node().destroy();
    world.advanceFrames(1);
  }
}
