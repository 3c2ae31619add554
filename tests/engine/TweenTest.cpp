/*
 * Checks the easing curves as plain functions, then the tweens that use them to move nodes and
 * values over time. The curve tests compare each curve with known values at a few points. The
 * tween tests run a world with a manual clock, stop partway and compare the value reached with the
 * one the curve gives there. The fixture counts completions, since a tween must report its end at
 * most once and not at all after a plain cancel.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace enginetest {
namespace {

using engine::ClockMode;
using engine::Color;
using engine::Ease;
using engine::Node;
using engine::Vec3;
using engine::World;

// Expected values at a quarter, a half and three quarters of the way. The ends are not listed,
// because these curves all start at 0 and finish at 1.
struct EaseCase {
  Ease curve;
  float quarter;
  float half;
  float threeQuarters;

  friend void PrintTo(const EaseCase& c, std::ostream* os) { *os << engine::easeName(c.curve); }
};

class EngineEasing : public testing::TestWithParam<EaseCase> {};

TEST_P(EngineEasing, MatchesTheCurveAtSomePoints) {
  const EaseCase& c = GetParam();
  EXPECT_FLOAT_EQ(engine::ease(c.curve, 0.0f), 0.0f);
  EXPECT_NEAR(engine::ease(c.curve, 0.25f), c.quarter, 1e-5f);
  EXPECT_NEAR(engine::ease(c.curve, 0.5f), c.half, 1e-5f);
  EXPECT_NEAR(engine::ease(c.curve, 0.75f), c.threeQuarters, 1e-5f);
  EXPECT_NEAR(engine::ease(c.curve, 1.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(engine::ease(c.curve, 1.5f), 1.0f, 1e-6f);  // progress is clamped
}

// The figures follow from the formulas: InQuad at 0.25 is 0.25 squared, 0.0625, and OutQuad is its
// mirror, 1 - 0.75 squared = 0.4375. The InOut curves pass through 0.5 at the middle.
INSTANTIATE_TEST_SUITE_P(Curves, EngineEasing,
                         testing::Values(EaseCase{Ease::Linear, 0.25f, 0.5f, 0.75f},
                                         EaseCase{Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
                                         EaseCase{Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
                                         EaseCase{Ease::InOutQuad, 0.125f, 0.5f, 0.875f},
                                         EaseCase{Ease::InCubic, 0.015625f, 0.125f, 0.421875f},
                                         EaseCase{Ease::OutCubic, 0.578125f, 0.875f, 0.984375f},
                                         EaseCase{Ease::InOutCubic, 0.0625f, 0.5f, 0.9375f},
                                         EaseCase{Ease::InQuint, 0.0009765625f, 0.03125f, 0.2373046875f},
                                         EaseCase{Ease::OutQuint, 0.7626953125f, 0.96875f, 0.9990234375f},
                                         EaseCase{Ease::InOutQuint, 0.015625f, 0.5f, 0.984375f},
                                         EaseCase{Ease::InCirc, 0.0317541f, 0.1339746f, 0.3385622f},
                                         EaseCase{Ease::OutCirc, 0.6614378f, 0.8660254f, 0.9682458f},
                                         EaseCase{Ease::InOutCirc, 0.0669873f, 0.5f, 0.9330127f},
                                         EaseCase{Ease::OutBounce, 0.47265625f, 0.765625f, 0.97265625f},
                                         EaseCase{Ease::SmootherStep, 0.103515625f, 0.5f, 0.896484375f}),
                         [](const auto& info) { return std::string(engine::easeName(info.param.curve)); });

class EngineTweens : public testing::Test {
 protected:
  World world{ClockMode::Manual};
  Node& card = world.createNode("card");
  int completions = 0;
};

// The delay comes before the duration, so the move runs from 0.5 to 1.5 s. At 1.0 s it is half
// done, where OutQuad gives 0.75 and x is 7.5. The last second shows that the callback does not
// run again and the tween is gone.
TEST_F(EngineTweens, AMoveWaitsForItsDelayEasesAndCompletesOnce) {
  world.tweens().moveLocal(card, {10, 0, 0}, 1.0f).setDelay(0.5f).setEase(Ease::OutQuad).onComplete([this] {
    ++completions;
  });
  world.advance(0.5);
  EXPECT_FLOAT_EQ(card.localPosition().x, 0.0f);
  world.advance(0.5);
  EXPECT_NEAR(card.localPosition().x, 7.5f, 1e-3f);
  EXPECT_EQ(completions, 0);
  world.advance(0.5);
  EXPECT_FLOAT_EQ(card.localPosition().x, 10.0f);
  EXPECT_EQ(completions, 1);
  world.advance(1.0);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(world.tweens().isTweening(&card));
}

// With no ease set, progress is linear: halfway gives 5 of 10, scale 2 between 1 and 3, and 45 of
// 90 degrees. None of the three tweens replaces another on the same node.
TEST_F(EngineTweens, SeveralTweensRunOnOneTargetAndCancelTogether) {
  world.tweens().moveLocal(card, {10, 0, 0}, 1.0f).onComplete([this] { ++completions; });
  world.tweens().scale(card, {3, 3, 1}, 1.0f);
  world.tweens().rotate(card, 90.0f, 1.0f);
  world.advance(0.5);
  EXPECT_NEAR(card.localPosition().x, 5.0f, 1e-3f);
  EXPECT_NEAR(card.localScale().x, 2.0f, 1e-3f);
  EXPECT_NEAR(card.localRotation(), 45.0f, 1e-3f);

  // A plain cancel ends the node's tweens where they stand: x stays at 5 and the completion
  // callback is not run.
  world.tweens().cancel(&card);
  world.advance(1.0);
  EXPECT_NEAR(card.localPosition().x, 5.0f, 1e-3f);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(world.tweens().runningCount(), 0u);
}

// Passing true applies the end value at once, without waiting for a frame, and runs the completion
// callback.
TEST_F(EngineTweens, CancelWithCompleteJumpsToTheEnd) {
  world.tweens().move(card, {4, 4, 0}, 1.0f).onComplete([this] { ++completions; });
  world.advance(0.25);
  world.tweens().cancel(&card, true);
  EXPECT_FLOAT_EQ(card.position().x, 4.0f);
  EXPECT_EQ(completions, 1);
}

// The callback adds a tween while the tweens are being updated, so the manager must allow its list
// to grow at that point. The two halves take 1.0 s; the extra 0.1 s leaves room for the handover
// between them.
TEST_F(EngineTweens, ACompletionMayChainTheNextTween) {
  world.tweens().moveLocal(card, {1, 0, 0}, 0.5f).onComplete([this] {
    world.tweens().moveLocal(card, {1, 1, 0}, 0.5f).onComplete([this] { ++completions; });
  });
  world.advance(1.1);
  EXPECT_FLOAT_EQ(card.localPosition().y, 1.0f);
  EXPECT_EQ(completions, 1);
}

// After the node is destroyed the tween must neither touch it nor report completion, and it must
// not stay behind in the running count.
TEST_F(EngineTweens, ATweenOfADestroyedNodeEndsSilently) {
  world.tweens().moveLocal(card, {10, 0, 0}, 1.0f).onComplete([this] { ++completions; });
  world.advance(0.2);
  card.destroy();
  world.advance(1.0);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(world.tweens().runningCount(), 0u);
}

// Tweens also work on plain variables: the address serves as the target, and the value is written
// through the setter. After 0.5 s the number is at 50 and the colour halfway from red to blue,
// while opacity, which takes 2 s, has covered a quarter of its way from 1 to 0.
TEST_F(EngineTweens, ValuesColoursAndOpacityFollowTheirSetters) {
  float number = 0.0f;
  Color tint{1, 0, 0, 1};
  float alpha = 1.0f;
  world.tweens().value(&number, 0.0f, 100.0f, 1.0f, [&](float v) { number = v; });
  world.tweens().color(
      &tint, {}, [&] { return tint; }, [&](const Color& c) { tint = c; }, {0, 0, 1, 1}, 1.0f);
  world.tweens().opacity(
      &alpha, {}, [&] { return alpha; }, [&](const float& a) { alpha = a; }, 0.0f, 2.0f);
  world.advance(0.5);
  EXPECT_NEAR(number, 50.0f, 1e-3f);
  EXPECT_NEAR(tint.r, 0.5f, 1e-4f);
  EXPECT_NEAR(tint.b, 0.5f, 1e-4f);
  EXPECT_NEAR(alpha, 0.75f, 1e-4f);
}

}  // namespace
}  // namespace enginetest
