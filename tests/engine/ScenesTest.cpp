/*
 * Loads, stacks and unloads scenes in a world with a manual clock and checks which nodes survive
 * and in what order their components are told. The fixture registers builder functions by name;
 * loading a name runs its builder, whose Probe components write entries such as "board.awake" to
 * the shared journal. Tests call take() to discard the entries of the setup, then again to compare
 * what the step under test wrote. The last test follows a singleton component through a reload of
 * its scene.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "Journal.h"
#include "engine/core/Node.h"
#include "engine/core/Singleton.h"
#include "engine/core/World.h"

namespace enginetest {
namespace {

using engine::ClockMode;
using engine::LoadMode;
using engine::Scene;
using engine::World;
using testing::ElementsAre;
using testing::IsEmpty;

class EngineScenes : public testing::Test {
 protected:
  // Registering only stores the builders; nodes appear when a test loads the name. Keeper is the
  // one node marked persistent, so it shows what a load leaves alone.
  void SetUp() override {
    world.scenes().registerScene("Intro", [this](Scene& scene) {
      scene.createNode("Logo").addComponent<Probe>(journal, "logo");
      engine::Node& keeper = scene.createNode("Keeper");
      keeper.addComponent<Probe>(journal, "keeper");
      keeper.setPersistent();
    });
    world.scenes().registerScene(
        "Game", [this](Scene& scene) { scene.createNode("Board").addComponent<Probe>(journal, "board"); });
    world.scenes().registerScene(
        "Hud", [this](Scene& scene) { scene.createNode("Score").addComponent<Probe>(journal, "score"); });
  }

  Journal journal;  // outlives the world, which writes to it as it ends
  World world{ClockMode::Manual};
};

TEST_F(EngineScenes, LoadingAloneKeepsOnlyPersistentNodes) {
  world.scenes().load("Intro");
  world.advanceFrames(1);
  journal.take();

  // Between frames the old scene is torn down at once, before the new one is built, so the logo
  // entries come first. Keeper writes nothing, as it is neither disabled nor destroyed.
  world.scenes().load("Game");
  EXPECT_THAT(journal.take(), ElementsAre("logo.disable", "logo.destroy", "board.awake", "board.enable"));
  EXPECT_EQ(world.scenes().findNode("Logo"), nullptr);
  ASSERT_NE(world.scenes().findNode("Keeper"), nullptr);
  EXPECT_TRUE(world.scenes().findNode("Keeper")->isPersistent());
  EXPECT_EQ(world.scenes().activeScene().name(), "Game");
}

// An additive load leaves Game as the active scene. Unloading a scene that is no longer loaded
// just returns false, while loading a name that was not registered throws.
TEST_F(EngineScenes, LoadingOnTopKeepsTheCurrentScenesUntilUnloaded) {
  world.scenes().load("Game");
  world.scenes().load("Hud", LoadMode::Additive);
  EXPECT_EQ(world.scenes().activeScene().name(), "Game");
  EXPECT_NE(world.scenes().findNode("Board"), nullptr);
  EXPECT_NE(world.scenes().findNode("Score"), nullptr);
  journal.take();

  EXPECT_TRUE(world.scenes().unload("Hud"));
  EXPECT_THAT(journal.take(), ElementsAre("score.disable", "score.destroy"));
  EXPECT_EQ(world.scenes().findScene("Hud"), nullptr);
  EXPECT_NE(world.scenes().findNode("Board"), nullptr);
  EXPECT_FALSE(world.scenes().unload("Hud"));
  EXPECT_THROW(world.scenes().load("Nowhere"), std::invalid_argument);
}

class LoadOnUpdate : public engine::Component {
 protected:
  void update() override { world().scenes().load("Game"); }
};

// During a frame the order is reversed: Board is built at once, while Score is disabled and
// destroyed only when the frame ends. A single frame is run, so the load is requested once.
TEST_F(EngineScenes, ALoadDuringAFrameDestroysTheOldNodesAtItsEnd) {
  world.scenes().load("Hud");
  world.createNode("Loader").addComponent<LoadOnUpdate>();
  journal.take();
  world.advanceFrames(1);  // the doomed score misses its late update
  EXPECT_THAT(journal.take(), ElementsAre("score.start", "score.update", "board.awake", "board.enable", "score.disable",
                                          "score.destroy"));
  EXPECT_EQ(world.scenes().loadedScenes().size(), 1u);
}

// The counter is static and so outlives each world, which is why the test sets it to zero first.
// It counts only the instance that is kept, not a copy that gives way.
class AudioManager : public engine::Singleton<AudioManager> {
 public:
  static inline int awakenings = 0;

 protected:
  void awakeInstance() override { ++awakenings; }
};

TEST_F(EngineScenes, TheFirstManagerStaysAndALaterCopyDestroysItsNode) {
  world.scenes().registerScene("Menu", [](Scene& scene) { scene.createNode("Audio").addComponent<AudioManager>(); });
  AudioManager::awakenings = 0;
  world.scenes().load("Menu");
  AudioManager* first = AudioManager::instance;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->node().isPersistent());

  // The first manager has become persistent, so it is still there when the builder makes a second
  // one. The frame that follows lets the copy's node be removed before the roots are counted.
  world.scenes().load("Menu");
  world.advanceFrames(1);
  EXPECT_EQ(AudioManager::instance, first);
  EXPECT_EQ(AudioManager::awakenings, 1);
  EXPECT_EQ(world.scenes().activeScene().rootCount(), 0u);  // the copy took its node with it
  EXPECT_EQ(world.scenes().persistentScene().rootCount(), 1u);

  // Once the node is really gone the static pointer must be null again, or later code would reach
  // a destroyed component.
  first->node().destroy();
  world.advanceFrames(1);
  EXPECT_EQ(AudioManager::instance, nullptr);
}

}  // namespace
}  // namespace enginetest
