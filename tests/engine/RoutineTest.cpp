/*
 * Runs coroutine routines on a component inside a world with a manual clock and checks the frame
 * on which each wait ends and what cuts a routine short. Dealer holds the routines under test and
 * appends a label with the frame number to steps, so an expected list pins both order and timing.
 * The fixture builds the world and one dealer node; a test starts a routine, moves the clock and
 * compares steps. FrameGuard reports through a flag in the fixture, so a test can tell a freed
 * routine frame from one that is merely suspended.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "Journal.h"
#include "engine/core/Node.h"
#include "engine/core/Pending.h"
#include "engine/core/World.h"

namespace enginetest {
namespace {

using engine::ClockMode;
using engine::Pending;
using engine::Routine;
using engine::World;
using testing::ElementsAre;

// Notes when the routine frame holding it is destroyed.
struct FrameGuard {
  bool& destroyed;
  ~FrameGuard() { destroyed = true; }
};

class Dealer : public engine::Component {
 public:
  // The flag lives outside: a destroyed node frees its components.
  explicit Dealer(bool& frameDestroyed) : frameDestroyed(frameDestroyed) {}

  std::vector<std::string> steps;
  bool ready = false;
  bool& frameDestroyed;
  // Copies share one result: the thread in the first test delivers through its own copy, and the
  // routine awaiting this member receives the value.
  Pending<int> reply;

  std::string at(const char* step) const { return std::string(step) + "@" + std::to_string(time().frameCount()); }

  Routine flip() {
    co_await wait(0.1);
    steps.push_back(at("flipped"));
  }

  Routine deal() {
    steps.push_back(at("begin"));
    co_await wait(0.5);
    steps.push_back(at("waited"));
    co_await nextFrame();
    steps.push_back(at("nextFrame"));
    // The condition is polled by the frames, so a change made between frames is noticed on the
    // next one: ready is set after frame 40 and the routine goes on at frame 41.
    co_await waitUntil([this] { return ready; });
    steps.push_back(at("ready"));
    // Awaiting a child routine holds the parent until the child ends, and the parent goes on in
    // that same frame: both record frame 47.
    co_await flip();
    steps.push_back(at("afterFlip"));
    const int value = co_await reply;
    steps.push_back(at("reply") + "=" + std::to_string(value));
  }

  Routine guarded(double seconds) {
    // The guard lives in the coroutine frame, so it is destroyed when the body finishes and also
    // when a suspended routine is thrown away.
    const FrameGuard guard{frameDestroyed};
    co_await wait(seconds);
    steps.push_back(at("guarded"));
  }

  Routine realtimeAndGameTime() {
    co_await waitRealtime(2.0);
    steps.push_back(at("realtime"));
  }

  Routine gameTime() {
    co_await wait(2.0);
    steps.push_back(at("gametime"));
  }

  Routine stopsItself() {
    const FrameGuard guard{frameDestroyed};
    co_await nextFrame();
    stopAllRoutines();
    steps.push_back("still runs to its next suspension");
    co_await nextFrame();
    steps.push_back("never");
  }

  Routine failingChild() {
    co_await nextFrame();
    throw std::runtime_error("broken");
  }

  Routine failing() {
    co_await failingChild();
    steps.push_back("never");
  }
};

class EngineRoutines : public testing::Test {
 protected:
  World world{ClockMode::Manual};
  bool frameDestroyed = false;
  Dealer& dealer = world.createNode("dealer").addComponent<Dealer>(frameDestroyed);
};

// A frame is a sixtieth of a second, so 0.5 s ends at frame 30 and the 0.1 s of flip takes 6
// frames, from 41 to 47. The part before the first await runs inside startRoutine, hence frame 0.
TEST_F(EngineRoutines, EachAwaitResumesOnItsFrame) {
  dealer.startRoutine(dealer.deal());
  EXPECT_THAT(dealer.steps, ElementsAre("begin@0"));
  world.advanceFrames(40);
  dealer.ready = true;
  world.advanceFrames(10);
  // The other thread only posts a job; deliver itself runs on the world's thread. Joining before
  // the next frame guarantees that the job is queued, so the reply arrives on frame 51.
  std::thread network(
      [reply = dealer.reply, &queue = world.mainThread()] { queue.post([reply] { reply.deliver(42); }); });
  network.join();
  world.advanceFrames(1);
  EXPECT_THAT(dealer.steps, ElementsAre("begin@0", "waited@30", "nextFrame@31", "ready@41", "flipped@47",
                                        "afterFlip@47", "reply@51=42"));
  EXPECT_EQ(world.routines().runningCount(), 0u);
}

TEST_F(EngineRoutines, RealtimeWaitsFollowTheClockNotTheCappedFrameDelta) {
  dealer.startRoutine(dealer.realtimeAndGameTime());
  dealer.startRoutine(dealer.gameTime());
  world.manualClock()->advanceBy(5.0);
  world.tick();  // a stalled frame: game time moves by a third of a second only
  EXPECT_THAT(dealer.steps, ElementsAre("realtime@1"));
}

// The frame is freed inside setActive, with no tick needed, and activating the node again does not
// revive the routine. While the node is inactive, startRoutine returns an id that tests as false.
TEST_F(EngineRoutines, DeactivatingTheNodeStopsAndFreesTheRoutine) {
  dealer.startRoutine(dealer.guarded(0.5));
  world.advance(0.2);
  dealer.node().setActive(false);
  EXPECT_TRUE(frameDestroyed);
  dealer.node().setActive(true);
  world.advance(1.0);
  EXPECT_TRUE(dealer.steps.empty());

  dealer.node().setActive(false);
  EXPECT_FALSE(dealer.startRoutine(dealer.guarded(0.1)));
}

TEST_F(EngineRoutines, DisablingTheComponentLetsItsRoutinesRun) {
  dealer.startRoutine(dealer.guarded(0.5));
  dealer.setEnabled(false);
  world.advance(0.5);
  EXPECT_THAT(dealer.steps, ElementsAre("guarded@30"));
}

TEST_F(EngineRoutines, DestroyingTheNodeEndsItsRoutines) {
  dealer.startRoutine(dealer.guarded(0.5));
  dealer.node().destroy();
  world.advanceFrames(1);
  EXPECT_TRUE(frameDestroyed);
  EXPECT_EQ(world.routines().runningCount(), 0u);
}

TEST_F(EngineRoutines, StopByIdLeavesTheOthers) {
  const engine::RoutineId first = dealer.startRoutine(dealer.guarded(0.5));
  dealer.startRoutine(dealer.gameTime());
  dealer.stopRoutine(first);
  EXPECT_TRUE(frameDestroyed);
  EXPECT_FALSE(world.routines().isRunning(first));
  world.advance(2.0);
  EXPECT_THAT(dealer.steps, ElementsAre("gametime@120"));
}

// Stopping from inside cannot cut the running code off, so the step after the call is still
// recorded. Three frames are more than the two waits need, so a surviving routine would have
// recorded "never".
TEST_F(EngineRoutines, ARoutineStoppingItselfEndsAtItsNextSuspension) {
  dealer.startRoutine(dealer.stopsItself());
  world.advanceFrames(3);
  EXPECT_THAT(dealer.steps, ElementsAre("still runs to its next suspension"));
  EXPECT_TRUE(frameDestroyed);
}

// The exception passes from the child through the parent's await, skipping the step behind it, and
// leaves advanceFrames. The failed routine no longer counts as running.
TEST_F(EngineRoutines, AnEscapedExceptionSurfacesFromTheFrame) {
  dealer.startRoutine(dealer.failing());
  EXPECT_THROW(world.advanceFrames(1), std::runtime_error);
  EXPECT_TRUE(dealer.steps.empty());
  EXPECT_EQ(world.routines().runningCount(), 0u);
}

}  // namespace
}  // namespace enginetest
