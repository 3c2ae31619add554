/*
 * Checks which node a pointer event reaches, in what order nodes hear it, and when a press becomes
 * a click or a drag. Tests lay out rectangles, send presses, moves and releases at chosen points,
 * and compare the journal with the expected lines. Table rows cover hit order, press outcomes and
 * ways a target can vanish, each row with a fresh fixture. The last tests make sure that input
 * still works after its target is gone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "InputTestKit.h"

namespace inputtest {
namespace {

using engine::Node;
using testing::ElementsAre;
using testing::IsEmpty;

class EngineInputRouting : public InputFixture, public testing::Test {};

// --- hit order ----------------------------------------------------------------

struct HitCase {
  // Also used as the suffix of the test's name, so it must be unique in its table and hold only
  // letters, digits or underscores.
  const char* name;
  Vec2 point;
  const char* expected;  // null: nothing hit

  // GoogleTest calls this to show a row in its output; without it the struct would be printed as
  // raw bytes.
  friend void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }
};

class EngineInputHitOrder : public InputFixture, public testing::TestWithParam<HitCase> {};

// The order of creation matters here: siblings and roots made later are drawn later, and a child
// is drawn after its parent but before the parent's next sibling.
TEST_P(EngineInputHitOrder, FirstBlockingHitInReverseDrawingOrderIsTheTarget) {
  Node& table = box(nullptr, "table", 0, 0, 100, 100);
  Node& card1 = box(&table, "card1", 10, 10, 40, 40);
  box(&card1, "pip", 35, 35, 5, 5);  // drawn before card2: under it
  box(&table, "card2", 30, 30, 40, 40);
  box(nullptr, "glass", 80, 80, 20, 20, false);  // lets the ray through
  box(nullptr, "badge", 80, 0, 20, 20);
  // This node and the disabled one cover the whole table and come last, so either would win every
  // point on it if inactive nodes or disabled hit components still counted.
  Node& hidden = box(nullptr, "hidden", 0, 0, 100, 100);
  hidden.setActive(false);
  Node& disabled = box(nullptr, "disabled", 0, 0, 100, 100);
  disabled.getComponent<RectHit>()->setEnabled(false);

  const HitCase& c = GetParam();
  Node* hit = input.raycast(c.point);
  if (c.expected == nullptr) {
    EXPECT_EQ(hit, nullptr);
  } else {
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), c.expected);
  }
}

// Points (35, 35) and (36, 36) lie inside table, card1, pip and card2 alike, and card2 wins as the
// last one drawn. At (90, 90) the glass is on top but does not block, so the table below is the
// target.
INSTANTIATE_TEST_SUITE_P(Cases, EngineInputHitOrder,
                         testing::Values(HitCase{"laterSiblingOnTop", {35, 35}, "card2"},
                                         HitCase{"laterSiblingAboveEarlierSiblingsChild", {36, 36}, "card2"},
                                         HitCase{"childAboveParent", {15, 15}, "card1"},
                                         HitCase{"parentWhereNoChild", {5, 5}, "table"},
                                         HitCase{"nonBlockingLetsRayPass", {90, 90}, "table"},
                                         HitCase{"laterRootOnTop", {85, 5}, "badge"},
                                         HitCase{"nothingThere", {150, 150}, nullptr}),
                         [](const testing::TestParamInfo<HitCase>& info) { return info.param.name; });

// --- bubbling -----------------------------------------------------------------

TEST_F(EngineInputRouting, EventsBubbleToTheNearestAncestorWithThatHandler) {
  Node& button = box(nullptr, "button", 0, 0, 100, 40);
  record(button);
  // The label has a hit rectangle but no handlers, so it can be the hit node without hearing
  // anything.
  Node& label = box(&button, "label", 10, 10, 50, 20);
  Node& icon = box(&label, "icon", 40, 12, 10, 10);
  icon.addComponent<ClickOnly>(journal, "icon");

  // The press comes with no move before it, so the enter line shows that pointerDown updates the
  // hover as well.
  click({15, 15});  // on the label: it has no handler, the button hears all
  EXPECT_THAT(journal.take(), ElementsAre("button.enter", "button.down", "button.up", "button.click"));

  // Each event looks for its own handler: down and up pass the icon and reach the button, while
  // the click stops at the icon and the button does not hear it. There is no second enter, because
  // the pointer never left the button.
  click({45, 15});  // on the icon: its own click, the rest bubbles
  EXPECT_THAT(journal.take(), ElementsAre("button.down", "button.up", "icon.click"));
}

// --- click and drag -----------------------------------------------------------

struct PressCase {
  const char* name;
  // True puts a Recorder on the card, which handles drags; false puts a ClickOnly there, which
  // does not.
  bool draggable;
  std::vector<Vec2> moves;
  Vec2 release;
  // Enter and exit lines are left out, since the test removes them before comparing.
  std::vector<std::string> expected;

  friend void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }
};

class EngineInputPress : public InputFixture, public testing::TestWithParam<PressCase> {};

// Every row presses at (10, 10), and the distance from there decides: at (18, 10) the pointer is 8
// pixels away and still clicks, at (19, 10) it is 9 away and drags. A drag needs a handler for it,
// so the ClickOnly card still clicks after a move to (30, 30).
TEST_P(EngineInputPress, ClickNeedsReleaseOnTheSameTargetAndNoDrag) {
  const PressCase& c = GetParam();
  Node& card = box(nullptr, "card", 0, 0, 50, 50);
  if (c.draggable) {
    record(card);
  } else {
    card.addComponent<ClickOnly>(journal, "card");
  }
  box(nullptr, "other", 100, 0, 50, 50).addComponent<ClickOnly>(journal, "other");

  input.pointerDown({10, 10});
  for (Vec2 move : c.moves) input.pointerMove(move);
  input.pointerUp(c.release);
  std::vector<std::string> heard = journal.take();
  std::erase_if(heard, [](const std::string& line) { return line.ends_with("enter") || line.ends_with("exit"); });
  EXPECT_EQ(heard, c.expected);
  // Holds for every row, so no outcome may leave a press or a drag behind for the next one.
  EXPECT_FALSE(input.isPointerDown());
  EXPECT_FALSE(input.isDragging());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineInputPress,
    testing::Values(
        PressCase{"tap", true, {}, {10, 10}, {"card.down", "card.up", "card.click"}},
        PressCase{
            "wobbleWithinThreshold", true, {{14, 10}, {18, 10}}, {18, 10}, {"card.down", "card.up", "card.click"}},
        PressCase{"pastThresholdDrags",
                  true,
                  {{19, 10}},
                  {19, 10},
                  {"card.down", "card.begin", "card.drag", "card.up", "card.end"}},
        PressCase{"pastThresholdWithoutDragHandlerStillClicks", false, {{30, 30}}, {30, 30}, {"card.click"}},
        PressCase{"releasedOverAnotherClickTarget", false, {{110, 10}}, {110, 10}, {}},
        PressCase{"releasedOverNothing", false, {}, {300, 300}, {}}),
    [](const testing::TestParamInfo<PressCase>& info) { return info.param.name; });

// The card gets every drag event up to the end, even over the pile, while enter and exit go on
// following the pointer. The pile therefore hears an enter but no up.
TEST_F(EngineInputRouting, DragSequenceStaysWithTheDraggedNodeAndCarriesPositions) {
  Node& card = box(nullptr, "card", 0, 0, 50, 50);
  Recorder& cardEvents = record(card);
  record(box(nullptr, "pile", 100, 0, 50, 50));

  input.pointerDown({10, 10});
  input.pointerMove({15, 10});  // within the threshold: nothing yet
  input.pointerMove({30, 10});  // begins the drag and is its first step
  EXPECT_TRUE(input.isDragging());
  input.pointerMove({120, 20});  // over the pile: the card keeps the drag
  input.pointerUp({120, 20});

  EXPECT_THAT(journal.take(), ElementsAre("card.enter", "card.down", "card.begin", "card.drag", "card.exit",
                                          "pile.enter", "card.drag", "card.up", "card.end"));
  const std::vector<PointerEvent>& e = cardEvents.events;
  // One fewer than the journal's nine lines, because pile.enter belongs to the other recorder.
  ASSERT_EQ(e.size(), 8u);  // enter down begin drag exit drag up end
  const PointerEvent& begin = e[2];
  EXPECT_EQ(begin.position, (Vec2{30, 10}));
  EXPECT_EQ(begin.pressPosition, (Vec2{10, 10}));
  EXPECT_EQ(begin.pressNode, &card);
  // The delta is measured from the last pointer position, not from the press: 30 - 15 gives 15,
  // although the press was at x 10. The next step goes from (30, 10) to (120, 20), which gives
  // (90, 10).
  EXPECT_EQ(e[3].delta, (Vec2{15, 0}));
  EXPECT_EQ(e[5].delta, (Vec2{90, 10}));
  // hitNode is what lies under the pointer, which during a drag can differ from the node that
  // receives the event.
  EXPECT_EQ(e[5].hitNode->name(), "pile");
  const PointerEvent& end = e[7];
  EXPECT_EQ(end.position, (Vec2{120, 20}));
  // The flag is still set in the end event, although the input system no longer reports a drag
  // once the release is done.
  EXPECT_TRUE(end.dragging);
  EXPECT_EQ(end.hitNode->name(), "pile");
}

// --- enter and exit -----------------------------------------------------------

TEST_F(EngineInputRouting, EnterAndExitFollowTheHoveredChain) {
  // At (20, 20) the pointer is over both nodes, at (90, 20) only over the button, and at (200, 20)
  // over neither. Both enter and exit run from the innermost node outwards.
  Node& button = box(nullptr, "button", 0, 0, 100, 40);
  record(button);
  record(box(&button, "label", 10, 10, 50, 20));

  input.pointerMove({20, 20});  // straight onto the label
  EXPECT_THAT(journal.take(), ElementsAre("label.enter", "button.enter"));
  // The button hears nothing, as it was already hovered through its child.
  input.pointerMove({90, 20});  // label to the button's own area
  EXPECT_THAT(journal.take(), ElementsAre("label.exit"));
  input.pointerMove({95, 20});
  EXPECT_THAT(journal.take(), IsEmpty());
  input.pointerMove({200, 20});
  EXPECT_THAT(journal.take(), ElementsAre("button.exit"));
  input.pointerMove({20, 20});
  input.pointerLeave();
  EXPECT_THAT(journal.take(), ElementsAre("label.enter", "button.enter", "label.exit", "button.exit"));
  EXPECT_EQ(input.hoveredNode(), nullptr);
}

// --- one pointer --------------------------------------------------------------

TEST_F(EngineInputRouting, ASecondPointerIsIgnoredWhileTheFirstIsDown) {
  box(nullptr, "a", 0, 0, 50, 50).addComponent<ClickOnly>(journal, "a");
  box(nullptr, "b", 100, 0, 50, 50).addComponent<ClickOnly>(journal, "b");

  // Pointer 1 owns the press until its own release. If pointer 2 were let in, its press and
  // release at (110, 10) would click b, or its release would end the press on a.
  input.pointerDown({10, 10}, 1);
  input.pointerDown({110, 10}, 2);
  input.pointerMove({120, 10}, 2);
  input.pointerUp({110, 10}, 2);
  EXPECT_TRUE(input.isPointerDown());
  input.pointerUp({10, 10}, 1);
  EXPECT_THAT(journal.take(), ElementsAre("a.click"));

  input.pointerDown({110, 10}, 2);  // free again: any pointer may press
  input.pointerUp({110, 10}, 2);
  EXPECT_THAT(journal.take(), ElementsAre("b.click"));
}

TEST_F(EngineInputRouting, APressWhoseReleaseWasLostEndsWithoutAClick) {
  record(box(nullptr, "card", 0, 0, 50, 50));
  input.pointerDown({10, 10});
  input.pointerMove({30, 10});
  // The second press first closes the old one with up and end but no click, then starts afresh.
  // Its release is at the same point, so the only click belongs to the new press.
  input.pointerDown({40, 10});  // same pointer down again
  input.pointerUp({40, 10});
  EXPECT_THAT(journal.take(), ElementsAre("card.enter", "card.down", "card.begin", "card.drag", "card.up", "card.end",
                                          "card.down", "card.up", "card.click"));
}

TEST_F(EngineInputRouting, CancelEndsTheDragWithoutAClick) {
  record(box(nullptr, "card", 0, 0, 50, 50));
  input.pointerDown({10, 10});
  input.pointerMove({30, 10});
  // Cancelling also clears the hover, so the card hears an exit before up and end. A lost release
  // gives no such exit, since the pointer is still over the card.
  input.cancelPointer();
  EXPECT_THAT(journal.take(),
              ElementsAre("card.enter", "card.down", "card.begin", "card.drag", "card.exit", "card.up", "card.end"));
  EXPECT_FALSE(input.isPointerDown());
}

// --- targets that go away -----------------------------------------------------

struct GoneCase {
  const char* name;
  // A plain function pointer, so the rows' lambdas cannot capture anything and get the card and
  // the world as arguments.
  void (*breakNode)(Node& card, engine::World& world);

  friend void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }
};

class EngineInputGone : public InputFixture, public testing::TestWithParam<GoneCase> {};

TEST_P(EngineInputGone, ATargetGoneMidDragHearsNothingMoreAndInputRecovers) {
  Node& card = box(nullptr, "card", 0, 0, 50, 50);
  record(card);
  record(box(nullptr, "next", 100, 0, 50, 50));
  input.pointerDown({10, 10});
  input.pointerMove({30, 10});
  // Drops the enter, down, begin and drag lines, so the empty journal below speaks only for the
  // time after the card is gone.
  journal.take();

  // The card may be freed by this call, so the reference must not be used after it.
  GetParam().breakNode(card, world);
  input.pointerMove({40, 10});
  input.pointerUp({40, 10});
  // Not even up, end or exit arrives, but the release must still free the pointer for the next
  // press.
  EXPECT_THAT(journal.take(), IsEmpty());
  EXPECT_FALSE(input.isPointerDown());

  input.pointerDown({110, 10});
  input.pointerUp({110, 10});
  EXPECT_THAT(journal.take(), ElementsAre("next.enter", "next.down", "next.up", "next.click"));
}

// The rows run from a node whose memory is gone, through one only marked as destroyed and one
// inactive, to a live node that can still be hit but whose handler is off.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineInputGone,
    testing::Values(GoneCase{"destroyedAndFreed",
                             [](Node& card, engine::World& world) {
                               card.destroy();
                               // The node is freed only when a frame passes; the next row leaves
                               // this out to test the state in between.
                               world.advanceFrames(1);
                             }},
                    GoneCase{"destroyedThisFrame", [](Node& card, engine::World&) { card.destroy(); }},
                    GoneCase{"deactivated", [](Node& card, engine::World&) { card.setActive(false); }},
                    GoneCase{"handlerDisabled",
                             [](Node& card, engine::World&) { card.getComponent<Recorder>()->setEnabled(false); }}),
    [](const testing::TestParamInfo<GoneCase>& info) { return info.param.name; });

// Loading a scene outside a frame frees the old nodes at once.
class SceneSwitcher final : public engine::Component, public PointerDownHandler {
 public:
  // The load frees this component while its handler is still running, so nothing here may touch a
  // member after it.
  void onPointerDown(const PointerEvent&) override { world().scenes().load("Next"); }
};

TEST_F(EngineInputRouting, AHandlerThatFreesItsOwnNodeStopsTheDeliveryThere) {
  // The builder runs when the scene is loaded, not here. Its node covers the same area as the old
  // button, so the release lands on it.
  world.scenes().registerScene("Next", [this](engine::Scene& scene) {
    Node& node = scene.createNode("fresh");
    node.addComponent<RectHit>(0, 0, 50, 50);
    node.addComponent<ClickOnly>(journal, "fresh");
  });
  Node& button = box(nullptr, "button", 0, 0, 50, 50);
  button.addComponent<SceneSwitcher>();
  record(button);  // after the switcher: must not be reached

  // The recorder hears the enter, which the switcher does not handle, but the down goes to the
  // switcher first and frees both. The button reference is dead from here on.
  input.pointerDown({10, 10});
  // The fresh node lies under this release but was not the one pressed, so it gets no click. Only
  // the full press and release that follow click it.
  input.pointerUp({10, 10});
  EXPECT_THAT(journal.take(), ElementsAre("button.enter"));
  click({10, 10});
  EXPECT_THAT(journal.take(), ElementsAre("fresh.click"));
}

}  // namespace
}  // namespace inputtest
