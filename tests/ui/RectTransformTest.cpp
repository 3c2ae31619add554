/*
 * Checks where a rectangle ends up from its anchors, pivot, size delta and anchored position, by
 * building small node trees and comparing corners in design space. The anchored position runs from
 * the anchor point on the parent to the rectangle's own pivot, so the outcome depends on the
 * parent as well. Clocks are manual, so the tween moves only when the test advances the world.
 */
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

namespace {

using engine::Node;
using engine::Vec2;
using engine::World;
using engine::ui::RectTransform;

void expectNear(Vec2 got, Vec2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
}

TEST(EngineRectTransform, PlacesRectanglesByAnchorsPivotAndPosition) {
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
    Vec2 topLeft;  // expected, in design space, inside a 400 × 200 panel at (100, 50)
    Vec2 size;
  };
  // The size is the anchor span plus the size delta: stretched, 400 - 20 by 200 - 10 gives 380 ×
  // 190. For the bottom right case the anchor is (500, 250), the pivot lands on (490, 245), and
  // taking off the full size gives (450, 225).
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 20}, {0, 0}, {280, 140}, {40, 20}},
      {"top left corner", {0, 0}, {0, 0}, {0, 0}, {40, 20}, {10, 5}, {110, 55}, {40, 20}},
      {"bottom right, pivot there", {1, 1}, {1, 1}, {1, 1}, {40, 20}, {-10, -5}, {450, 225}, {40, 20}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0}, {110, 55}, {380, 190}},
      {"top strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 0}, {100, 50}, {400, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world{engine::ClockMode::Manual};
    Node& panel = world.createNode("Panel");
    RectTransform& panelRect = panel.addComponent<RectTransform>();
    panelRect.setAnchor({0, 0});
    panelRect.setPivot({0, 0});
    panelRect.setSizeDelta({400, 200});
    panelRect.setAnchoredPosition({100, 50});
    Node& child = panel.createChild("Child");
    RectTransform& rect = child.addComponent<RectTransform>();
    rect.setAnchors(c.anchorMin, c.anchorMax);
    rect.setPivot(c.pivot);
    rect.setSizeDelta(c.sizeDelta);
    rect.setAnchoredPosition(c.position);
    expectNear(rect.size(), c.size);
    expectNear(rect.designCorners()[0], c.topLeft);
    expectNear(rect.anchoredPosition(), c.position);
  }
}

TEST(EngineRectTransform, ChildrenKeepTheirAnchoringWhenTheParentResizes) {
  World world{engine::ClockMode::Manual};
  Node& panel = world.createNode("Panel");
  RectTransform& panelRect = panel.addComponent<RectTransform>();
  // Anchor and pivot keep their defaults here, which centre the panel; the expected corners below
  // rely on that.
  panelRect.setSizeDelta({200, 100});
  panelRect.setAnchoredPosition({0, 0});
  Node& badge = panel.createChild("Badge");
  RectTransform& badgeRect = badge.addComponent<RectTransform>();
  badgeRect.setAnchor({1, 0});  // pinned to the top right corner
  badgeRect.setSizeDelta({20, 20});
  badgeRect.setAnchoredPosition({-10, 10});
  Node& fill = panel.createChild("Fill");
  RectTransform& fillRect = fill.addComponent<RectTransform>();
  fillRect.stretch(5, 5, 5, 5);

  panelRect.setSizeDelta({400, 300});
  expectNear(badgeRect.anchoredPosition(), {-10, 10});
  // The panel is centred on the canvas: its top right is now at (840, 210).
  expectNear(badgeRect.designCorners()[1], {840 - 10 + 10, 210 + 10 - 10});
  // The margins hold while the size follows the parent: 400 - 5 - 5 by 300 - 5 - 5.
  expectNear(fillRect.size(), {390, 290});
  expectNear(fillRect.designCorners()[0], {445, 215});
}

TEST(EngineRectTransform, TweensTheAnchoredPosition) {
  World world{engine::ClockMode::Manual};
  Node& node = world.createNode("Moving");
  RectTransform& rect = node.addComponent<RectTransform>();
  rect.setAnchoredPosition({0, 0});
  engine::ui::moveAnchored(world.tweens(), rect, {100, -50}, 0.5f);
  world.advance(0.25);
  EXPECT_NEAR(rect.anchoredPosition().x, 50.0f, 1.0f);
  // Goes past the end, to 0.75 s of a 0.5 s tween, to show that it rests on the target without
  // overshooting.
  world.advance(0.5);
  expectNear(rect.anchoredPosition(), {100, -50});
}

}  // namespace
