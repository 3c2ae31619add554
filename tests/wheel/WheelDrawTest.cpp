/*
 * Checks the arithmetic behind the wheel: which sector a drawn number wins, where the wheel must
 * stop to show it, how the angle moves over time, and how the free turn's moment is stored and
 * counted down. A draw takes a number from 1 to one below the total weight and walks the sectors
 * in order, so the last sector has one chance fewer than its weight. The random checks use fixed
 * seeds and therefore repeat exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "frontend/wheel/FreeTurnTicks.h"
#include "frontend/wheel/WheelDefinitionFile.h"
#include "frontend/wheel/WheelMath.h"

using namespace game::wheel;
using namespace std::chrono_literals;

namespace {

// The rewards are all the same, since only the weights matter to a draw.
std::vector<FortuneWheelSector> weighted(std::vector<int> weights) {
  std::vector<FortuneWheelSector> sectors;
  for (int weight : weights) sectors.push_back({100, weight, {}});
  return sectors;
}

TEST(WheelDraw, NumbersRunFromOneToOneBelowTheTotalWeight) {
  // The running totals are 5, 8 and 10. Numbers 1 to 5 win sector 0, 6 to 8 win sector 1, and 9
  // alone wins sector 2: one chance in nine for a weight of 2.
  const auto sectors = weighted({5, 3, 2});
  const int expected[] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 2};  // by number 0..9
  for (int number = 1; number <= 9; ++number) EXPECT_EQ(sectorForNumber(sectors, number), expected[number]);

  engine::Random random(7);
  std::set<int> drawn;
  for (int i = 0; i < 2000; ++i) drawn.insert(drawNumber(random, totalWeight(sectors)));
  EXPECT_EQ(drawn, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(WheelDraw, ASeededRunMatchesTheShippedWeights) {
  const std::vector<FortuneWheelSector> sectors = loadWheelDefinition(defaultWheelFile()).Sectors;
  engine::Random random(20240101);
  constexpr int kSpins = 200000;
  std::vector<int> hits(sectors.size());
  for (int i = 0; i < kSpins; ++i)
    ++hits[static_cast<std::size_t>(sectorForNumber(sectors, drawNumber(random, totalWeight(sectors))))];

  double chances = 0.0;
  for (std::size_t i = 0; i < sectors.size(); ++i) {
    const double chance = sectorChance(sectors, static_cast<int>(i));
    chances += chance;
    EXPECT_GT(chance, 0.0) << "sector " << i << " can never be won";
    // With 200000 spins the share of a sector strays by about 0.001 at most (one standard
    // deviation), so 0.005 leaves ample room without hiding a wrong weight.
    EXPECT_NEAR(static_cast<double>(hits[i]) / kSpins, chance, 0.005) << "sector " << i;
  }
  EXPECT_NEAR(chances, 1.0, 1e-9);
}

TEST(WheelDraw, EveryStopPutsItsSectorUnderThePointer) {
  // Each count divides 360, so the sector angles are whole degrees and the remainders below are
  // exact.
  for (int count : {2, 3, 4, 8, 10, 12}) {
    std::set<int> landings;
    for (int index = 0; index < count; ++index) {
      SCOPED_TRACE(std::to_string(count) + " sectors, sector " + std::to_string(index));
      const int target = spinTargetAngle(index, count);
      EXPECT_GE(target, kExtraTurnsDegrees + 360 / count);
      EXPECT_EQ((target + sectorDrawAngle(index, count)) % 360, 0);
      // Different sectors must stop at different angles; a repeated one would leave the set
      // smaller than the count.
      landings.insert(target % 360);
    }
    EXPECT_EQ(landings.size(), static_cast<std::size_t>(count));
  }
}

TEST(WheelDraw, TheSpinEasesInAndOutOverFourSeconds) {
  // The values are those of 6t⁵ - 15t⁴ + 10t³, which is flat at both ends and symmetrical about
  // the middle: 0.103515625 and 0.896484375 add up to 1.
  const struct {
    float t, eased;
  } curve[] = {{0.0f, 0.0f}, {0.25f, 0.103515625f}, {0.5f, 0.5f}, {0.75f, 0.896484375f}, {1.0f, 1.0f}};
  for (const auto& point : curve) EXPECT_FLOAT_EQ(spinEase(point.t), point.eased);

  EXPECT_FLOAT_EQ(spinAngle(30.0f, 1890.0f, 0.0), 30.0f);
  // Halfway in time is halfway in angle: 30 + 1860 / 2 = 960.
  EXPECT_FLOAT_EQ(spinAngle(30.0f, 1890.0f, 2.0), 960.0f);
  EXPECT_FLOAT_EQ(spinAngle(30.0f, 1890.0f, kSpinSeconds), 1890.0f);
  float previous = 30.0f;
  for (int frame = 1; frame <= 240; ++frame) {
    const float angle = spinAngle(30.0f, 1890.0f, frame / 60.0);
    EXPECT_GE(angle, previous);
    previous = angle;
  }
}

TEST(FreeTurnTicks, AreHundredNanosecondsSinceYearOne) {
  const engine::WallClock::TimePoint newYear{std::chrono::seconds(1704067200)};  // 2024-01-01T00:00:00Z
  EXPECT_EQ(ticksText(newYear), "638396640000000000");
  EXPECT_EQ(momentFromTicks("638396640000000000"), newYear);
  // A whole number of milliseconds is also a whole number of 100 ns ticks, so nothing is lost on
  // the way to text and back.
  const auto moment = newYear + 1234567ms;
  EXPECT_EQ(momentFromTicks(ticksText(moment)), moment);
  // Refused are empty text, trailing letters, a leading space, a sign without digits, a number too
  // large for 64 bits, and zero.
  for (const char* bad : {"", "12a", " 1", "-", "99999999999999999999", "0"}) EXPECT_FALSE(momentFromTicks(bad)) << bad;
}

// Fractions are cut off, so half a second reads as zero and is already due, while exactly one
// second is not. Hours do not roll over into days: 25 hours stay "25".
TEST(FreeTurnTicks, TheCountdownShowsWholePartsAndIsDueBelowOneSecond) {
  const struct {
    engine::WallClock::TimePoint::duration left;
    const char* text;
    bool due;
  } cases[] = {{10s, "00:00:10", false},
               {1s, "00:00:01", false},
               {500ms, "00:00:00", true},
               {-3s, "00:00:-3", true},
               {25h + 1min + 2s, "25:01:02", false}};
  for (const auto& c : cases) {
    const Countdown countdown = countdownFor(c.left);
    EXPECT_EQ(countdown.due(), c.due) << c.text;
    if (c.left > 0s) {
      EXPECT_EQ(countdown.text(), c.text);
    }
  }
}

}  // namespace
