/*
 * Plays the wheel from opening the panel to the paid-out reward, with coins, stored moment, clock
 * and random numbers all held by the fixture. The manager reaches the coins and the stored moment
 * only through callbacks, so a test can read them directly or carry them over to a second manager.
 * A turn takes the cost or the free turn at once, spins for about four seconds, pays the reward
 * when it stops, and settles for a while before the next turn. Both the wall clock, for the
 * waiting time, and the frame time, for the spin, have to move, and the fixture advances them
 * together.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <set>
#include <string>

#include "frontend/wheel/FortuneWheelManager.h"
#include "frontend/wheel/WheelMath.h"

using namespace game::wheel;
using namespace std::chrono_literals;

namespace {

// The player's coins and the stored moment, in memory; frames of 1/60 s that
// move the wall clock along.
class WheelManager : public testing::Test {
 protected:
  // The callbacks capture the fixture, so a manager must not outlive it.
  WheelPorts ports() {
    WheelPorts p;
    p.coins = [this] { return coins; };
    p.addCoins = [this](int amount) { coins += amount; };
    p.subtractCoins = [this](int amount) { coins -= amount; };
    p.readLastFreeTurn = [this] { return stored; };
    p.writeLastFreeTurn = [this](const std::string& ticks) { stored = ticks; };
    return p;
  }

  // The rewards are 200, 300, 400 and 500, so the amount paid tells which sector won. The weights
  // add up to 13 and draws run from 1 to 12, so the last sector gets three numbers out of its four
  // and the sectors are equally likely.
  WheelDefinition definition(std::vector<int> weights = {3, 3, 3, 4}) {
    WheelDefinition wheel;
    int value = 100;
    for (int weight : weights) wheel.Sectors.push_back({value += 100, weight, {}});
    return wheel;
  }

  // Brings a manager to the state a player first sees: initialised, panel shown, then one update
  // of no length, which refreshes the display without using up any time.
  FortuneWheelManager opened(WheelDefinition wheel) {
    FortuneWheelManager manager(std::move(wheel), ports(), clock, random);
    manager.Init();
    manager.ShowPanel();
    manager.update(0.0);
    return manager;
  }

  void run(FortuneWheelManager& manager, double seconds) {
    // Rounded, not cut off, so that a product just below a whole number does not lose a frame.
    const int frames = static_cast<int>(std::lround(seconds * 60.0));
    for (int i = 0; i < frames; ++i) {
      // Slightly less than 1/60 s, so the clock never runs ahead of the frames. After 300 frames
      // just over five seconds of ten are left and the countdown reads "00:00:05"; rounded up, it
      // would already read "00:00:04".
      clock.advanceBy(std::chrono::nanoseconds(16'666'666));
      manager.update(1.0 / 60.0);
    }
  }

  int coins = 1000;
  std::optional<std::string> stored;
  engine::ManualWallClock clock;
  engine::Random random{99};
};

TEST_F(WheelManager, TheFirstOpeningCountsDownToAFreeTurn) {
  FortuneWheelManager wheel = opened(definition());
  // Nothing was stored before, so opening counts as the last free turn and the full wait starts
  // now.
  EXPECT_EQ(stored, ticksText(clock.now()));
  EXPECT_EQ(wheel.countdown().text(), "00:00:10");
  EXPECT_EQ(wheel.buttons().shown, WheelButton::PaidTurn);

  run(wheel, 5.0);
  EXPECT_EQ(wheel.countdown().text(), "00:00:05");
  // 9.5 s have passed. The half second left is below one second, which already counts as due.
  run(wheel, 4.5);
  EXPECT_TRUE(wheel.countdown().due());
  EXPECT_TRUE(wheel.isFreeTurnAvailable());
  EXPECT_EQ(wheel.buttons().shown, WheelButton::FreeTurn);
  EXPECT_TRUE(wheel.buttons().clickable);

  EXPECT_EQ(wheel.TurnWheelButtonClick(), TurnOutcome::FreeSpin);
  EXPECT_EQ(coins, 1000) << "a free turn costs nothing";
  // Taking the turn stores the present moment, so the next wait runs from the click and not from
  // the end of the spin.
  EXPECT_EQ(stored, ticksText(clock.now()));
  EXPECT_FALSE(wheel.isFreeTurnAvailable());
  EXPECT_EQ(wheel.countdown().text(), "00:00:10");
  // Just over the four seconds of the spin, enough for the reward to be paid.
  run(wheel, 4.1);
  EXPECT_EQ(coins, 1000 + wheel.Sectors[static_cast<std::size_t>(wheel.finalSectorIndex())].RewardValue);
}

TEST_F(WheelManager, TheWaitSurvivesReopeningAndRestarts) {
  { FortuneWheelManager first = opened(definition()); }
  clock.advanceBy(6s);
  FortuneWheelManager again = opened(definition());
  EXPECT_EQ(again.countdown().text(), "00:00:04");
  EXPECT_FALSE(again.freeSpinIsReady());
  // No update follows, so readiness must come from the clock itself and not from the last
  // countdown shown.
  clock.advanceBy(4s);
  EXPECT_TRUE(again.freeSpinIsReady());
}

// The amounts sit on both sides of the cost of 300, and exactly on it, where the turn is allowed
// and leaves nothing.
TEST_F(WheelManager, APaidTurnNeedsTheCost) {
  const struct {
    int coins;
    TurnOutcome outcome;
    int coinsRightAfter;
  } cases[] = {
      {299, TurnOutcome::NotEnoughCoins, 299}, {300, TurnOutcome::PaidSpin, 0}, {1000, TurnOutcome::PaidSpin, 700}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coins);
    coins = c.coins;
    WheelDefinition paidOnly = definition();
    // A free turn that came due would be taken instead of a paid one, so it is switched off.
    paidOnly.IsFreeTurnEnabled = false;
    FortuneWheelManager wheel = opened(paidOnly);
    EXPECT_EQ(wheel.buttons().clickable, c.coins >= 300);
    EXPECT_EQ(wheel.TurnWheelButtonClick(), c.outcome);
    EXPECT_EQ(coins, c.coinsRightAfter);
    if (c.outcome != TurnOutcome::PaidSpin) {
      EXPECT_FALSE(wheel.isSpinning());
      continue;
    }
    EXPECT_EQ(wheel.deltaCoinsText(), "-300");
    // The coins are gone from the click on, while the label may take up to half a second to catch
    // up.
    run(wheel, 0.5);
    EXPECT_EQ(wheel.balanceLabel(), c.coinsRightAfter);
    run(wheel, 1.0);
    EXPECT_FALSE(wheel.deltaCoinsText());
    // The three runs add up to 4.1 s, just past the stop, when the reward is in and its own text
    // has replaced the cost.
    run(wheel, 2.6);
    const int reward = wheel.Sectors[static_cast<std::size_t>(wheel.finalSectorIndex())].RewardValue;
    EXPECT_EQ(coins, c.coinsRightAfter + reward);
    EXPECT_EQ(wheel.deltaCoinsText(), std::string("+").append(std::to_string(reward)));
  }
}

TEST_F(WheelManager, WithoutPaidTurnsOnlyTheFreeTurnCounts) {
  WheelDefinition freeOnly = definition();
  freeOnly.IsPaidTurnEnabled = false;
  FortuneWheelManager wheel = opened(freeOnly);
  EXPECT_EQ(wheel.buttons().shown, WheelButton::FreeTurn);
  // The free button is shown during the wait but cannot be pressed, and the click neither spins
  // nor takes coins.
  EXPECT_FALSE(wheel.buttons().clickable);
  EXPECT_EQ(wheel.TurnWheelButtonClick(), TurnOutcome::Nothing);
  EXPECT_EQ(coins, 1000);
}

TEST_F(WheelManager, TapsWhileSpinningOrSettlingStartNothing) {
  WheelDefinition paidOnly = definition();
  paidOnly.IsFreeTurnEnabled = false;
  FortuneWheelManager wheel = opened(paidOnly);
  ASSERT_EQ(wheel.TurnWheelButtonClick(), TurnOutcome::PaidSpin);
  run(wheel, 1.0);
  EXPECT_FALSE(wheel.buttons().clickable);
  EXPECT_EQ(wheel.TurnWheelButtonClick(), TurnOutcome::Nothing);
  // 4.5 s after the click the wheel stands still, yet taps are ignored until it has settled.
  run(wheel, 3.5);  // stopped, settling
  EXPECT_FALSE(wheel.isSpinning());
  EXPECT_EQ(wheel.TurnWheelButtonClick(), TurnOutcome::Nothing);
  // Taken after the stop, so it already holds the reward and only the next cost can change it.
  const int afterOneTurn = coins;
  // 6.1 s after the click, past the settling time.
  run(wheel, 1.6);
  EXPECT_TRUE(wheel.isReady());
  EXPECT_EQ(wheel.TurnWheelButtonClick(), TurnOutcome::PaidSpin);
  EXPECT_EQ(coins, afterOneTurn - 300);
}

TEST_F(WheelManager, EverySpinRestsOnTheSectorItPays) {
  // Enough for the limit of 100 spins at 300 each, so no turn fails for lack of coins.
  coins = 1'000'000;
  WheelDefinition paidOnly = definition();
  paidOnly.IsFreeTurnEnabled = false;
  FortuneWheelManager wheel = opened(paidOnly);
  const int count = static_cast<int>(wheel.Sectors.size());
  std::set<int> landed;
  for (int spin = 0; spin < 100 && landed.size() < wheel.Sectors.size(); ++spin) {
    const int before = coins;
    // A new spin starts from the resting angle without its full turns. Compared with the old
    // total, the first frame would look like a jump backwards.
    const float startAngle = std::fmod(wheel.wheelAngle(), 360.0f);
    ASSERT_EQ(wheel.TurnWheelButtonClick(), TurnOutcome::PaidSpin);
    float previous = startAngle;
    // 366 frames are 6.1 s: the spin, the settling and a little more, so that the next click is
    // accepted.
    for (int frame = 0; frame < 6 * 60 + 6; ++frame) {
      run(wheel, 1.0 / 60.0);
      ASSERT_GE(wheel.wheelAngle(), previous);
      previous = wheel.wheelAngle();
    }
    const int sector = wheel.finalSectorIndex();
    landed.insert(sector);
    // The wheel rests on the target itself, full turns included, and not merely on the same angle
    // within a turn.
    EXPECT_FLOAT_EQ(wheel.wheelAngle(), static_cast<float>(spinTargetAngle(sector, count)));
    EXPECT_EQ(static_cast<int>(wheel.wheelAngle() + static_cast<float>(sectorDrawAngle(sector, count))) % 360, 0);
    EXPECT_EQ(coins, before - 300 + wheel.Sectors[static_cast<std::size_t>(sector)].RewardValue);
  }
  // With equal chances for four sectors, missing one in 100 spins is practically impossible, and
  // the seed is fixed besides.
  EXPECT_EQ(landed.size(), wheel.Sectors.size());
}

}  // namespace
