#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Canvas.h"
#include "engine/render/DrawingOrder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ClipRect.h"
#include "engine/ui/Image.h"
#include "tests/ui/UiNodes.h"

namespace {

using engine::Node;
using engine::Vec2;
using engine::World;
using namespace engine::ui;

Node& square(Node& parent, const char* name, Vec2 topLeft, Vec2 size) {
  Node& node = uitest::box(parent, name, topLeft, size);
  node.addComponent<Image>();
  return node;
}

struct Table {
  World world{engine::ClockMode::Manual};
  engine::input::InputSystem input{[this] { return engine::render::drawingOrderRoots(world); }};
  Node& canvas = makeCanvas();

  Node& makeCanvas() {
    Node& root = world.createNode("Canvas");
    root.addComponent<RectTransform>().stretch();
    return root;
  }
};

TEST(EngineHitTest, FollowsRotationScaleAndClipping) {
  Table table;
  Node& card = square(table.canvas, "Card", {100, 100}, {100, 100});
  RectTransform& rect = *card.getComponent<RectTransform>();
  rect.setPivot({0.5f, 0.5f});           // rotate about the centre...
  rect.setAnchoredPosition({150, 150});  // ...which stays at (150, 150)
  card.setLocalRotation(45.0f);
  Image& image = *card.getComponent<Image>();
  EXPECT_TRUE(image.hitTest({150, 150}));
  EXPECT_FALSE(image.hitTest({104, 104}));  // a corner of the unrotated square
  EXPECT_TRUE(image.hitTest({150, 82}));    // the rotated square's top point reaches y = 79

  card.setLocalRotation(0.0f);
  card.setLocalScale({2, 2, 1});
  EXPECT_TRUE(image.hitTest({60, 60}));
  EXPECT_FALSE(image.hitTest({40, 40}));

  Node& viewport = square(table.canvas, "Viewport", {400, 400}, {100, 100});
  viewport.addComponent<ClipRect>();
  Node& row = square(viewport, "Row", {0, 50}, {300, 30});
  EXPECT_TRUE(row.getComponent<Image>()->hitTest({450, 60 + 400}));
  EXPECT_FALSE(row.getComponent<Image>()->hitTest({550, 60 + 400}));  // on the row, outside the viewport
}

TEST(EngineHitTest, LaterSiblingsAndCanvasesAreOnTop) {
  Table table;
  Node& below = square(table.canvas, "Below", {0, 0}, {200, 200});
  Node& above = square(table.canvas, "Above", {50, 50}, {100, 100});
  EXPECT_EQ(table.input.raycast({100, 100}), &above);
  EXPECT_EQ(table.input.raycast({20, 20}), &below);

  // A root with a higher sort order covers one created after it with a lower one.
  Node& overlay = table.world.createNode("Overlay");
  overlay.addComponent<engine::render::Canvas>().setSortOrder(5);
  overlay.addComponent<RectTransform>().stretch();
  Node& popup = square(overlay, "Popup", {0, 0}, {300, 300});
  Node& hud = table.world.createNode("Hud");
  hud.addComponent<RectTransform>().stretch();
  square(hud, "Bar", {0, 0}, {300, 300});
  EXPECT_EQ(table.input.raycast({100, 100}), &popup);

  // A group that does not block rays lets them through to what is below.
  overlay.addComponent<CanvasGroup>().setBlocksRaycasts(false);
  EXPECT_EQ(table.input.raycast({100, 100})->name(), "Bar");
  // A graphic that is no raycast target is transparent to the pointer.
  hud.find("Bar")->getComponent<Image>()->setRaycastTarget(false);
  EXPECT_EQ(table.input.raycast({100, 100}), &above);
}

}  // namespace
