/*
 * Runs the player-backed wheel ports against a store in a temporary folder and checks that coins
 * and the free-turn time read back.
 */
#include <gtest/gtest.h>

#include "engine/platform/KeyValueStore.h"
#include "frontend/wheel/WheelPlayerPorts.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"
#include "services/ServiceHooks.h"
#include "tests/support/TempFolder.h"

using namespace game;

namespace {

TEST(WheelPlayerPorts, CoinsGoToTheProfileAndTheFreeTurnToTheStoreFile) {
  testsupport::TempFolder folder;
  engine::KeyValueStore store = engine::KeyValueStore::inFolder(folder.path());
  ServiceHooks::reset();
  PlayerProfile::reset();
  PlayerPreference::setStore(&store);
  PlayerPreference::setCoins(500);

  wheel::WheelPorts ports = wheel::playerWheelPorts();
  EXPECT_FALSE(ports.readLastFreeTurn());
  ports.subtractCoins(300);
  ports.addCoins(1000);
  // 500 coins at the start, minus 300, plus 1000, leaves 1200.
  EXPECT_EQ(ports.coins(), 1200);
  ports.writeLastFreeTurn("638396640000000000");
  EXPECT_EQ(ports.readLastFreeTurn(), "638396640000000000");
  EXPECT_EQ(engine::KeyValueStore::inFolder(folder.path()).getString("LastFreeTurnTimeTicks"), "638396640000000000");

  // The store is a local of this test, so its pointer is withdrawn before it goes out of scope.
  PlayerPreference::setStore(nullptr);
  PlayerProfile::reset();
}

}  // namespace
