/*
 * Checks the services a world offers beside its nodes: time, the queue for work from other
 * threads, random numbers and the log. The time and queue tests step a world frame by frame, while
 * the random and log tests need no world at all.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

namespace enginetest {
namespace {

using engine::ClockMode;
using engine::World;
using testing::HasSubstr;
using testing::Not;

// Two seconds at 60 frames each make frame 120, and the wall clock moves along with them. After
// the jump of 30 s real time reads 32, but the frame's delta stays at the cap.
TEST(EngineTime, TheManualClockRunsFramesOfASixtiethOfASecond) {
  World world{ClockMode::Manual};
  const auto wallStart = world.wallClock().now();
  world.advance(2.0);
  EXPECT_EQ(world.time().frameCount(), 120u);
  EXPECT_NEAR(world.time().time(), 2.0, 1e-9);
  EXPECT_NEAR(world.time().realtimeSinceStartup(), 2.0, 1e-9);
  EXPECT_FLOAT_EQ(world.time().deltaTime(), 1.0f / 60.0f);
  EXPECT_NEAR(std::chrono::duration<double>(world.wallClock().now() - wallStart).count(), 2.0, 1e-6);

  world.manualClock()->advanceBy(30.0);  // back from the background
  world.tick();
  EXPECT_NEAR(world.time().deltaTime(), engine::kMaximumDeltaTime, 1e-6);
  EXPECT_NEAR(world.time().realtimeSinceStartup(), 32.0, 1e-9);
}

// A world on the real clock has no manual clock to hand out, so callers must expect null there.
TEST(EngineTime, OnlyTheManualClockCanBeAdvanced) {
  World world{ClockMode::Real};
  EXPECT_EQ(world.manualClock(), nullptr);
  EXPECT_THROW(world.advance(1.0), std::logic_error);
}

// The integer range leaves out its upper bound: range(-3, 4) gives -3 to 3, and both ends must
// turn up. Both generators draw integers and floats in the same order, which keeps their sequences
// in step. An empty range returns its bound.
TEST(EngineRandom, ASeedGivesTheSameNumbersWithinTheirRanges) {
  engine::Random first(7);
  engine::Random second(7);
  bool sawMin = false;
  bool sawMax = false;
  for (int i = 0; i < 2000; ++i) {
    const int a = first.range(-3, 4);
    EXPECT_EQ(a, second.range(-3, 4));
    ASSERT_GE(a, -3);
    ASSERT_LT(a, 4);
    sawMin |= a == -3;
    sawMax |= a == 3;
    const float f = first.range(0.5f, 1.5f);
    EXPECT_EQ(f, second.range(0.5f, 1.5f));
    ASSERT_GE(f, 0.5f);
    ASSERT_LE(f, 1.5f);
  }
  EXPECT_TRUE(sawMin && sawMax);
  EXPECT_EQ(first.range(5, 5), 5);
}

// Four threads post 100 jobs each, which makes 400. The plain counter needs no lock because the
// jobs themselves run on the main thread.
TEST(EngineMainThreadQueue, JobsFromOtherThreadsRunAtTheStartOfTheNextFrame) {
  World world{ClockMode::Manual};
  const auto mainThread = std::this_thread::get_id();
  int ran = 0;
  bool allOnMain = true;
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < 100; ++i) {
        world.mainThread().post([&] {
          ++ran;
          allOnMain &= std::this_thread::get_id() == mainThread;
        });
      }
    });
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(ran, 0);

  // A job posted by a running job waits for the following frame, so the count goes from 400 to
  // 1400 one frame later. This keeps a job that reposts itself from holding up a frame forever.
  world.mainThread().post([&] { world.mainThread().post([&] { ran += 1000; }); });
  world.advanceFrames(1);
  EXPECT_EQ(ran, 400);
  EXPECT_TRUE(allOnMain);
  world.advanceFrames(1);
  EXPECT_EQ(ran, 1400);
}

TEST(EngineLog, SwitchingTheLogOffKeepsDataWarnings) {
  engine::log::setEnabled(false);
  testing::internal::CaptureStderr();
  engine::log::message("chatty detail");
  engine::log::warning("the table rewards.json is broken");
  const std::string written = testing::internal::GetCapturedStderr();
  // The switch is global, so it is turned on again before the checks.
  engine::log::setEnabled(true);
  EXPECT_THAT(written, Not(HasSubstr("chatty")));
  EXPECT_THAT(written, HasSubstr("rewards.json is broken"));
}

}  // namespace
}  // namespace enginetest
