/*
 * Checks how a seat's turn timer treats time, first on a bare timer component and then on a full
 * offline table. The bare timer is run with game time and wall time moved separately, once as a
 * real seat and once as a substitute. The table test lets a turn idle and then follows the pause
 * flag through a new round.
 */
#include <chrono>

#include "Hands.h"
#include "MatchFixture.h"
#include "match/Timer.h"

using namespace matchtest;

namespace {

class TimerTest : public MatchFixture {};

}  // namespace

TEST_F(TimerTest, BackgroundTimeCountsTowardsTheTurnUnlessTheSeatIsASubstitute) {
  // The wall clock is manual too, so the time away can be set exactly while the game clock stands
  // still.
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
    // The real seat has now used 9 + 50 + 1.1 = 60.1 s and expires; the substitute has counted
    // only 9 + 1.1 = 10.1 s and is still cooling down.
    advance(1.1);
    EXPECT_EQ(expired, fake ? std::vector<int>{} : std::vector<int>{1});
    EXPECT_TRUE(t.isRingShown()) << "the ring stays up, full or running";
    EXPECT_EQ(t.coolingDown, fake);
    // The handler refers to this pass's own list, so it must be gone before the list leaves scope.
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
  EXPECT_TRUE(table->mWasPaused);
  table->resetForNewRound();
  EXPECT_FALSE(table->mWasPaused);
}
