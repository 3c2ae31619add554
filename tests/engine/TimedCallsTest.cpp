/*
 * Schedules named, delayed calls on a component and checks the frame on which they fire, their
 * order and how they are cancelled. The fixture owns a world with a manual clock and one Host
 * component; record() supplies a callback that notes the current frame, so timing can be compared
 * as exact frame numbers. The delay cases run as a parameterized test, the rest as single tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Journal.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace enginetest {
namespace {

using engine::ClockMode;
using engine::World;
using testing::ElementsAre;

class EngineTimedCalls : public testing::Test {
 protected:
  World world{ClockMode::Manual};
  Host& host = world.createNode("host").addComponent<Host>();
  std::vector<std::uint64_t> firedOnFrames;

  std::function<void()> record() {
    return [this] { firedOnFrames.push_back(world.time().frameCount()); };
  }
};

// One delay and the frame on which it must fire, counted from a world at frame 0.
struct DelayCase {
  const char* name;
  float delay;
  std::uint64_t frame;

  friend void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.name; }
};

class EngineTimedCallsDelay : public EngineTimedCalls, public testing::WithParamInterface<DelayCase> {};

// Stopping one frame short proves that the call is not early; the three frames after that prove
// that it comes on time and does not repeat.
TEST_P(EngineTimedCallsDelay, FiresOnTheFrameItsDelayEnds) {
  host.invoke("call", GetParam().delay, record());
  world.advanceFrames(GetParam().frame - 1);
  EXPECT_TRUE(firedOnFrames.empty());
  world.advanceFrames(3);
  EXPECT_THAT(firedOnFrames, ElementsAre(GetParam().frame));
  EXPECT_FALSE(host.isInvoking("call"));
}

// As a float, 0.3 is slightly more than 0.3, yet the call must still fire on frame 18 (0.3 times
// 60) and not slip to 19. A delay of zero does not run at once but on the next frame.
INSTANTIATE_TEST_SUITE_P(Cases, EngineTimedCallsDelay,
                         testing::Values(DelayCase{"zeroWaitsForTheNextFrame", 0.0f, 1},
                                         DelayCase{"oneFrame", 1.0f / 60.0f, 1},
                                         DelayCase{"floatThreeTenths", 0.3f, 18}, DelayCase{"half", 0.5f, 30},
                                         DelayCase{"twoSeconds", 2.0f, 120}),
                         [](const auto& info) { return std::string(info.param.name); });

// Cancelling by name drops both pending calls of that name, at 0.5 and 0.7 s, but only for this
// host: the other host's call of the same name still fires. Without a name, the host's remaining
// calls go too.
TEST_F(EngineTimedCalls, CancelByNameLeavesOtherNamesAndOwners) {
  Host& other = world.createNode("other").addComponent<Host>();
  int setTurn = 0;
  int showHint = 0;
  int othersTurn = 0;
  host.invoke("invokeSetTurn", 0.5f, [&] { ++setTurn; });
  host.invoke("invokeSetTurn", 0.7f, [&] { ++setTurn; });
  host.invoke("showHint", 0.5f, [&] { ++showHint; });
  other.invoke("invokeSetTurn", 0.5f, [&] { ++othersTurn; });

  host.cancelInvoke("invokeSetTurn");
  EXPECT_FALSE(host.isInvoking("invokeSetTurn"));
  EXPECT_TRUE(host.isInvoking("showHint"));
  world.advance(1.0);
  EXPECT_EQ(setTurn, 0);
  EXPECT_EQ(showHint, 1);
  EXPECT_EQ(othersTurn, 1);

  host.invoke("a", 0.1f, [&] { ++setTurn; });
  host.invoke("b", 0.1f, [&] { ++setTurn; });
  host.cancelInvoke();
  EXPECT_FALSE(host.isInvoking());
  world.advance(1.0);
  EXPECT_EQ(setTurn, 0);
}

// The calls are added in the wrong order on purpose. One frame is about 0.017 s, so neither is due
// yet; the jump then makes both due together, and they must run by due time, not by order of
// adding.
TEST_F(EngineTimedCalls, DueCallsRunEarliestFirst) {
  std::vector<std::string> order;
  world.advanceFrames(1);
  host.invoke("late", 0.03f, [&] { order.push_back("late"); });
  host.invoke("early", 0.02f, [&] { order.push_back("early"); });
  world.advanceFrames(1);  // the clock stalls: both become due in one frame
  world.manualClock()->advanceBy(1.0);
  world.tick();
  EXPECT_THAT(order, ElementsAre("early", "late"));
}

// The first call comes at 0.5 s, frame 30, and the next ones 15 frames apart. Without the cancel
// in the third call, 3 s would leave room for eleven.
TEST_F(EngineTimedCalls, RepeatingCallsKeepTheirRateUntilCancelledFromInside) {
  host.invokeRepeating("blink", 0.5f, 0.25f, [this] {
    firedOnFrames.push_back(world.time().frameCount());
    if (firedOnFrames.size() == 3) host.cancelInvoke("blink");
  });
  world.advance(3.0);
  EXPECT_THAT(firedOnFrames, ElementsAre(30u, 45u, 60u));
}

// The name must be free to use while its call is running, or the chain would stop after one. Each
// link adds 0.1 s, or 6 frames, until three have fired.
TEST_F(EngineTimedCalls, ACallMayScheduleItsOwnNameAgain) {
  std::function<void()> tick = [&] {
    firedOnFrames.push_back(world.time().frameCount());
    if (firedOnFrames.size() < 3) host.invoke("tick", 0.1f, tick);
  };
  host.invoke("tick", 0.1f, tick);
  world.advance(1.0);
  EXPECT_THAT(firedOnFrames, ElementsAre(6u, 12u, 18u));
}

// Neither disabling the component nor deactivating its node holds a call back, so two have fired.
// Destroying the component drops the third before it is due and leaves nothing pending.
TEST_F(EngineTimedCalls, KeepRunningWhileDisabledAndEndWithTheirComponent) {
  host.invoke("whileDisabled", 0.1f, record());
  host.setEnabled(false);
  world.advance(0.2);
  host.node().setActive(false);
  host.invoke("whileInactive", 0.1f, record());
  world.advance(0.2);
  EXPECT_EQ(firedOnFrames.size(), 2u);

  host.invoke("neverRuns", 0.5f, record());
  host.destroy();
  world.advance(1.0);
  EXPECT_EQ(firedOnFrames.size(), 2u);
  EXPECT_EQ(world.timedCalls().pendingCount(), 0u);
}

}  // namespace
}  // namespace enginetest
