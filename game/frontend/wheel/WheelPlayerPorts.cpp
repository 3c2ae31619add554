/*
 * Connects the wheel to the player's coins and to the stored moment of the last free turn.
 */
#include "frontend/wheel/WheelPlayerPorts.h"

#include "engine/platform/KeyValueStore.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"

namespace game::wheel {

WheelPorts playerWheelPorts() {
  WheelPorts ports;
  ports.coins = [] { return PlayerProfile::totalCoins(); };
  ports.addCoins = [](int amount) { PlayerProfile::AddCoins(amount); };
  ports.subtractCoins = [](int amount) { PlayerProfile::SubtractCoins(amount); };
  ports.readLastFreeTurn = []() -> std::optional<std::string> {
    engine::KeyValueStore* store = PlayerPreference::store();
    // The store is fetched on each call; without one, the wheel sees no stored moment and the
    // write below is dropped.
    if (store == nullptr || !store->hasKey(LAST_FREE_TURN_TIME_NAME)) return std::nullopt;
    return store->getString(LAST_FREE_TURN_TIME_NAME);
  };
  ports.writeLastFreeTurn = [](const std::string& ticks) {
    engine::KeyValueStore* store = PlayerPreference::store();
    if (store == nullptr) return;
    store->setString(LAST_FREE_TURN_TIME_NAME, ticks);
    // Saved with each write, so the wait does not depend on a later save.
    store->save();
  };
  return ports;
}

}  // namespace game::wheel
