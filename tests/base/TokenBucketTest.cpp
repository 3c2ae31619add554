// The token bucket on time set by hand: bursts, refills, the cap, and a clock
// that steps back.
#include <gtest/gtest.h>

#include <thread>

#include "base/TokenBucket.h"

namespace {

using base::TokenBucket;
using Seconds = TokenBucket::Seconds;

int takeAll(TokenBucket& bucket, Seconds now) {
  int taken = 0;
  while (bucket.take(now)) ++taken;
  return taken;
}

TEST(BaseTokenBucket, ABurstThenTheRateAndNeverMoreThanTheBurst) {
  TokenBucket bucket(4.0, 5.0, Seconds(100.0));
  EXPECT_TRUE(bucket.isFull(Seconds(100.0)));
  EXPECT_EQ(takeAll(bucket, Seconds(100.0)), 5);
  EXPECT_FALSE(bucket.isFull(Seconds(100.0)));

  struct Step {
    double at;  // seconds
    int taken;  // tokens there by then
  };
  const Step steps[] = {
      {100.125, 0},  // half a token
      {100.25, 1},   // the half and another half
      {101.0, 3},
      {200.0, 5},  // a long rest fills the bucket to its burst only
  };
  for (const Step& step : steps) {
    EXPECT_EQ(takeAll(bucket, Seconds(step.at)), step.taken) << step.at;
  }
}

TEST(BaseTokenBucket, FullAgainOnceTheSpentTokensCameBack) {
  TokenBucket bucket(2.0, 4.0, Seconds(0.0));
  ASSERT_TRUE(bucket.take(Seconds(0.0)));
  ASSERT_TRUE(bucket.take(Seconds(0.0)));
  EXPECT_FALSE(bucket.isFull(Seconds(0.99)));
  EXPECT_TRUE(bucket.isFull(Seconds(1.0)));
}

TEST(BaseTokenBucket, TimeThatStepsBackRefillsNothing) {
  TokenBucket bucket(1.0, 2.0, Seconds(10.0));
  EXPECT_EQ(takeAll(bucket, Seconds(10.0)), 2);
  EXPECT_EQ(takeAll(bucket, Seconds(5.0)), 0);
  // Refills count from the latest time handed in.
  EXPECT_EQ(takeAll(bucket, Seconds(5.5)), 0);
  EXPECT_EQ(takeAll(bucket, Seconds(6.0)), 1);
}

TEST(BaseTokenBucket, TheManualClockMovesOnlyWhenTold) {
  base::ManualClock clock;
  const auto start = clock.now();
  std::thread mover([&clock] { clock.advance(std::chrono::milliseconds(1500)); });
  mover.join();
  EXPECT_EQ(clock.now() - start, std::chrono::milliseconds(1500));

  TokenBucket bucket(2.0, 1.0, clock.now());
  EXPECT_TRUE(bucket.take(clock.now()));
  EXPECT_FALSE(bucket.take(clock.now()));
  clock.advance(std::chrono::milliseconds(500));
  EXPECT_TRUE(bucket.take(clock.now()));
}

}  // namespace
