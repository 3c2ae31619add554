/*
 * Pins the order of life-cycle calls: probes write to a shared journal while a world on a manual
 * clock is advanced one frame at a time. Taking from the journal empties it, so an expectation
 * covers just what happened since the previous take, and tests drop uninteresting set-up calls the
 * same way. The small components defined between the tests change the world from inside an update,
 * to show which calls still come in that frame.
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
using engine::World;
using testing::ElementsAre;
using testing::IsEmpty;

class EngineLifeCycle : public testing::Test {
 protected:
  Journal journal;  // outlives the world, which writes to it as it ends
  World world{ClockMode::Manual};
};

TEST_F(EngineLifeCycle, StartComesOnceBeforeTheFirstUpdate) {
  world.createNode("n").addComponent<Probe>(journal, "a");
  EXPECT_THAT(journal.take(), ElementsAre("a.awake", "a.enable"));

  world.advanceFrames(1);
  EXPECT_THAT(journal.take(), ElementsAre("a.start", "a.update", "a.late"));
  world.advanceFrames(1);
  EXPECT_THAT(journal.take(), ElementsAre("a.update", "a.late"));
}

// Adds one probe to its own node from within its first update; the flag keeps later frames from
// adding more.
class Spawner : public engine::Component {
 public:
  explicit Spawner(Journal& journal) : mJournal(journal) {}

 protected:
  void update() override {
    mJournal.add("spawner.update");
    if (!mSpawned) node().addComponent<Probe>(mJournal, "b");
    mSpawned = true;
  }

 private:
  Journal& mJournal;
  bool mSpawned = false;
};

// Adding the probe wakes and enables it at once, inside the spawner's update, but it gets neither
// update nor late update in that frame. On the next frame its start precedes all updates, even
// that of the older spawner.
TEST_F(EngineLifeCycle, AComponentAddedDuringUpdateStartsOnTheNextFrame) {
  world.createNode("n").addComponent<Spawner>(journal);
  world.advanceFrames(1);
  EXPECT_THAT(journal.take(), ElementsAre("spawner.update", "b.awake", "b.enable"));
  world.advanceFrames(1);
  EXPECT_THAT(journal.take(), ElementsAre("b.start", "spawner.update", "b.update", "b.late"));
}

TEST_F(EngineLifeCycle, DeactivatingANodeDisablesItsSubtreeParentFirst) {
  Node& parent = world.createNode("parent");
  Node& child = parent.createChild("child");
  Node& grandchild = child.createChild("grandchild");
  Node& hidden = parent.createChild("hidden");
  // Switched off by its own flag, so its probe never wakes: no "h" line appears, not even after
  // the parent is active again.
  hidden.setActive(false);
  parent.addComponent<Probe>(journal, "p");
  child.addComponent<Probe>(journal, "c");
  grandchild.addComponent<Probe>(journal, "g");
  hidden.addComponent<Probe>(journal, "h");
  // Uses up the start calls, so the sequences below hold only what the activity changes cause.
  world.advanceFrames(1);
  journal.take();

  parent.setActive(false);
  EXPECT_THAT(journal.take(), ElementsAre("p.disable", "c.disable", "g.disable"));
  // The two queries differ here: the grandchild's own flag is still set, but an ancestor is
  // inactive. That kept flag is what lets it come back with the parent.
  EXPECT_FALSE(grandchild.activeInHierarchy());
  EXPECT_TRUE(grandchild.activeSelf());
  world.advanceFrames(1);
  EXPECT_THAT(journal.take(), IsEmpty());

  parent.setActive(true);
  EXPECT_THAT(journal.take(), ElementsAre("p.enable", "c.enable", "g.enable"));
  EXPECT_FALSE(hidden.activeInHierarchy());
  world.advanceFrames(1);  // no second start
  EXPECT_THAT(journal.take(), ElementsAre("p.update", "c.update", "g.update", "p.late", "c.late", "g.late"));
}

TEST_F(EngineLifeCycle, DisablingAComponentStopsOnlyItsOwnUpdates) {
  Node& node = world.createNode("n");
  auto& quiet = node.addComponent<Probe>(journal, "q");
  node.addComponent<Probe>(journal, "r");
  world.advanceFrames(1);
  journal.take();

  quiet.setEnabled(false);
  world.advanceFrames(1);
  EXPECT_THAT(journal.take(), ElementsAre("q.disable", "r.update", "r.late"));
  quiet.setEnabled(true);
  // Taken without advancing a frame, so enabling must take effect within the call itself.
  EXPECT_THAT(journal.take(), ElementsAre("q.enable"));
}

TEST_F(EngineLifeCycle, AComponentOnAnInactiveNodeWakesWhenTheNodeIsActivated) {
  Node& node = world.createNode("n");
  node.setActive(false);
  auto& probe = node.addComponent<Probe>(journal, "a");
  probe.setEnabled(false);
  node.setActive(true);
  // Covers everything since the component was added: exactly one awake, and no enable, since its
  // own flag is off. Waking depends on the node being active, enabling on both.
  EXPECT_THAT(journal.take(), ElementsAre("a.awake"));  // awake even while disabled
  probe.setEnabled(true);
  EXPECT_THAT(journal.take(), ElementsAre("a.enable"));
}

TEST_F(EngineLifeCycle, DestroyTearsTheSubtreeDownAtTheEndOfTheFrame) {
  Node& parent = world.createNode("parent");
  Node& child = parent.createChild("child");
  Node& sleeper = parent.createChild("sleeper");
  sleeper.setActive(false);
  parent.addComponent<Probe>(journal, "p");
  child.addComponent<Probe>(journal, "c");
  sleeper.addComponent<Probe>(journal, "never-awoken");
  // The plain references to the nodes dangle once the frame has ended; these handles can still be
  // asked whether their target is gone.
  const engine::Ref<Node> childRef(&child);
  const engine::Ref<Probe> probeRef(child.getComponent<Probe>());
  world.advanceFrames(1);
  journal.take();

  // Only marks the subtree. The objects stay alive and no call is made until the frame is
  // advanced.
  parent.destroy();
  EXPECT_TRUE(childRef);
  EXPECT_TRUE(child.isDestroying());
  EXPECT_THAT(journal.take(), IsEmpty());

  world.advanceFrames(1);  // no updates for the doomed, then disable all, destroy all
  EXPECT_THAT(journal.take(), ElementsAre("p.disable", "c.disable", "p.destroy", "c.destroy"));
  EXPECT_TRUE(childRef.isGone());
  EXPECT_TRUE(probeRef.isGone());
  EXPECT_EQ(world.scenes().activeScene().rootCount(), 0u);
  // Reaches zero only if the sleeper's component was removed too, although it left no line in the
  // journal because it had never woken.
  EXPECT_EQ(world.liveComponentCount(), 0u);
}

TEST_F(EngineLifeCycle, DestroyingOneComponentLeavesItsNode) {
  Node& node = world.createNode("n");
  auto& doomed = node.addComponent<Probe>(journal, "a");
  node.addComponent<Host>();
  journal.take();

  doomed.destroy();
  world.advanceFrames(1);
  EXPECT_THAT(journal.take(), ElementsAre("a.disable", "a.destroy"));
  EXPECT_EQ(node.getComponent<Probe>(), nullptr);
  EXPECT_NE(node.getComponent<Host>(), nullptr);
}

// Switches another node off during its own update. It keeps a bare reference, so the target must
// outlive it.
class Deactivator : public engine::Component {
 public:
  explicit Deactivator(Node& target) : mTarget(target) {}

 protected:
  void update() override { mTarget.setActive(false); }

 private:
  Node& mTarget;
};

TEST_F(EngineLifeCycle, AComponentDisabledDuringAFrameMissesTheRestOfIt) {
  Node& target = world.createNode("target");
  // This component is added before the probe, although the target node is older, so its update
  // comes first. The probe has already started in that frame, hence "t.start", but loses its
  // update and late update.
  world.createNode("first").addComponent<Deactivator>(target);
  target.addComponent<Probe>(journal, "t");
  world.advanceFrames(1);
  EXPECT_THAT(journal.take(), ElementsAre("t.awake", "t.enable", "t.start", "t.disable"));
}

// The persistent node is created third yet reported first, ahead of those in the active scene. The
// disabled component is told as well, since it has woken; the one on the sleeping node is not.
TEST_F(EngineLifeCycle, PauseAndQuitReachEveryAwokenComponent) {
  world.createNode("a").addComponent<Probe>(journal, "a");
  world.createNode("b").addComponent<Probe>(journal, "b").setEnabled(false);
  Node& persistent = world.createNode("p");
  persistent.addComponent<Probe>(journal, "p");
  persistent.setPersistent();
  Node& asleep = world.createNode("s");
  asleep.setActive(false);
  asleep.addComponent<Probe>(journal, "s");
  journal.take();

  world.applicationPause(true);
  EXPECT_THAT(journal.take(), ElementsAre("p.pause", "a.pause", "b.pause"));
  world.applicationPause(false);
  world.applicationQuit();
  EXPECT_THAT(journal.take(), ElementsAre("p.resume", "a.resume", "b.resume", "p.quit", "a.quit", "b.quit"));
}

// The inner block ends the world before the journal is read. Teardown finishes one root before the
// next, so "a.destroy" precedes "c.disable".
TEST_F(EngineLifeCycle, TheWorldTearsEverythingDownWhenItEnds) {
  {
    World local{ClockMode::Manual};
    local.createNode("a").addComponent<Probe>(journal, "a");
    local.createNode("b").createChild("c").addComponent<Probe>(journal, "c");
    journal.take();
  }
  EXPECT_THAT(journal.take(), ElementsAre("a.disable", "a.destroy", "c.disable", "c.destroy"));
}

}  // namespace
}  // namespace enginetest
