/*
 * Builds small node trees in a manual-clock world and checks placement, parenting, sibling order,
 * lookup and activity. Placement is tested in both directions, from local to world and back, and
 * again when a node changes parents. Changing parents also affects activity, which the last test
 * observes through a probe and its journal.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Journal.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace enginetest {
namespace {

using engine::ClockMode;
using engine::Node;
using engine::Vec3;
using engine::World;
using testing::ElementsAre;

// Compares with a tolerance, because turning by 90 degrees through sine and cosine leaves tiny
// remainders where the exact result is zero.
void expectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

std::vector<std::string> namesOf(const std::vector<Node*>& nodes) {
  std::vector<std::string> names;
  for (const Node* node : nodes) names.push_back(node->name());
  return names;
}

class EngineNode : public testing::Test {
 protected:
  Journal journal;
  World world{ClockMode::Manual};
};

// A parent placement with a child's position seen from both sides. The rotation is in degrees
// about the z axis, counter-clockwise: 90 takes (1, 0, 0) to (0, 1, 0).
struct TransformCase {
  const char* name;
  Vec3 parentPosition;
  float parentRotation;
  Vec3 parentScale;
  Vec3 childLocal;
  Vec3 childWorld;

  friend void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.name; }
};

class EngineNodeTransform : public EngineNode, public testing::WithParamInterface<TransformCase> {};

TEST_P(EngineNodeTransform, WorldPositionComposesParentTranslateRotateScale) {
  const TransformCase& c = GetParam();
  Node& parent = world.createNode("parent");
  parent.setLocalPosition(c.parentPosition);
  parent.setLocalRotation(c.parentRotation);
  parent.setLocalScale(c.parentScale);
  Node& child = parent.createChild("child");
  child.setLocalPosition(c.childLocal);

  expectNear(child.position(), c.childWorld);
  // The child is already there, so setting its world position must give back the local one it
  // started with. This tests the inverse, which exists only while no parent scale is zero.
  child.setPosition(c.childWorld);
  expectNear(child.localPosition(), c.childLocal);
}

// In scaleThenRotate the child's (1, 1, 0) is scaled to (2, 3, 0), turned to (-3, 2, 0) and moved
// by 10 to (7, 2, 0). With unequal scales, rotating first would give another result.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineNodeTransform,
    testing::Values(TransformCase{"translate", {10, 5, 1}, 0, {1, 1, 1}, {1, 2, 2}, {11, 7, 3}},
                    TransformCase{"rotate90", {0, 0, 0}, 90, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
                    TransformCase{"scaleThenRotate", {10, 0, 0}, 90, {2, 3, 1}, {1, 1, 0}, {7, 2, 0}},
                    TransformCase{"nonUniformScale", {0, 0, 0}, 0, {2, 0.5f, 1}, {4, 4, 1}, {8, 2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineNode, ReparentingKeepsOrResetsTheWorldPlacement) {
  Node& holder = world.createNode("holder");
  holder.setLocalPosition({100, 50, 0});
  holder.setLocalRotation(90);
  holder.setLocalScale({2, 2, 1});
  Node& card = world.createNode("card");
  card.setLocalPosition({3, 4, 5});

  // By default the world placement is kept and the local one recomputed: here the local position
  // has to become (-23, 48.5, 5), with a rotation of -90 and a scale of a half in x and y.
  card.setParent(&holder);
  expectNear(card.position(), {3, 4, 5});
  EXPECT_NEAR(card.rotation(), 0.0f, 1e-4f);
  expectNear(card.lossyScale(), {1, 1, 1});

  Node& other = world.createNode("other");
  card.setLocalPosition({1, 0, 0});
  // With false the local values are kept instead. The new parent sits unturned at the origin, so
  // world and local position agree.
  card.setParent(&other, false);
  expectNear(card.localPosition(), {1, 0, 0});
  expectNear(card.position(), {1, 0, 0});
  EXPECT_EQ(card.parent(), &other);
  EXPECT_EQ(holder.childCount(), 0u);

  card.setParent(nullptr);
  EXPECT_EQ(card.parent(), nullptr);
  EXPECT_EQ(&card.scene(), &world.scenes().activeScene());
}

TEST_F(EngineNode, RefusesAParentInsideItsOwnSubtree) {
  Node& top = world.createNode("top");
  Node& inner = top.createChild("inner");
  // Accepting this would close a loop and cut both nodes off from the scene, so the call has to
  // leave the tree as it was.
  top.setParent(&inner);
  EXPECT_EQ(top.parent(), nullptr);
  EXPECT_EQ(inner.parent(), &top);
}

TEST_F(EngineNode, SiblingOrderCanBeSet) {
  Node& hand = world.createNode("hand");
  Node& a = hand.createChild("a");
  Node& b = hand.createChild("b");
  Node& c = hand.createChild("c");
  c.setAsFirstSibling();
  EXPECT_THAT(namesOf(hand.children()), ElementsAre("c", "a", "b"));
  // The index counts after the node is taken out: c, a, b becomes c, b, and inserting a at 2 puts
  // it last.
  a.setSiblingIndex(2);
  EXPECT_THAT(namesOf(hand.children()), ElementsAre("c", "b", "a"));
  c.setAsLastSibling();
  EXPECT_THAT(namesOf(hand.children()), ElementsAre("b", "a", "c"));
  // An index past the end is clamped to the last place.
  b.setSiblingIndex(99);
  EXPECT_THAT(namesOf(hand.children()), ElementsAre("a", "c", "b"));
  EXPECT_EQ(b.siblingIndex(), 2u);
}

TEST_F(EngineNode, FindsByNameAndByPath) {
  Node& canvas = world.createNode("Canvas");
  Node& ok = canvas.createChild("Panel").createChild("Buttons").createChild("Ok");
  EXPECT_EQ(canvas.find("Panel/Buttons/Ok"), &ok);
  // Looks at direct children only, whereas find walks a path below the node. The scene-wide search
  // starts its path with the root's own name.
  EXPECT_EQ(canvas.findChild("Ok"), nullptr);
  EXPECT_EQ(canvas.find("Panel/Nope"), nullptr);
  EXPECT_EQ(world.scenes().findNode("Canvas/Panel/Buttons/Ok"), &ok);
  EXPECT_EQ(ok.getComponentInParent<Host>(), nullptr);
  auto& host = canvas.addComponent<Host>();
  EXPECT_EQ(ok.getComponentInParent<Host>(), &host);
  // The search includes the node it starts from.
  EXPECT_EQ(canvas.getComponentInChildren<Host>(), &host);
}

TEST_F(EngineNode, MovingUnderAnInactiveParentDisablesTheComponents) {
  Node& shelf = world.createNode("shelf");
  shelf.setActive(false);
  Node& item = world.createNode("item");
  item.addComponent<Probe>(journal, "i");
  journal.take();

  item.setParent(&shelf);
  EXPECT_THAT(journal.take(), ElementsAre("i.disable"));
  // The item's own active flag was never cleared, so leaving the inactive parent is enough to
  // enable it again.
  item.setParent(nullptr);
  EXPECT_THAT(journal.take(), ElementsAre("i.enable"));
}

}  // namespace
}  // namespace enginetest
