/*
 * Keeps the coin balance at zero or above and passes each change on in several directions.
 * AddCoins and SubtractCoins first settle the local balance, then tell listeners, ask the backend
 * through ServiceHooks and finally write the clamped result to the preferences. The backend's
 * answers come back to static functions that only log.
 */
#include "services/Currency.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "services/PlayerPreference.h"
#include "services/ServiceHooks.h"

namespace game {

Currency::Currency(int initialCoins) : _totalCoins(std::max(initialCoins, 0)) {
  OnPlayerCoinsUpdatedEvent.invoke(0, _totalCoins);
}

void Currency::setTotalCoins(int value) { _totalCoins = std::max(value, 0); }

void Currency::AddCoins(int amount) {
  int old = _totalCoins;
  setTotalCoins(old + amount);
  OnPlayerCoinsUpdatedEvent.invoke(old, _totalCoins);
  ServiceHooks& hooks = ServiceHooks::get();
  hooks.playCoinJingle();
  // The callback captures nothing and calls static functions, so it may run after this object is
  // gone.
  hooks.addVirtualCurrency(amount, [](bool ok, int balance, const std::string& error) {
    ok ? AddCoinsSuccess(balance) : AddCoinsError(error);
  });
  PlayerPreference::setCoins(_totalCoins);
}

// With 30 coins, subtracting 100 stores 0, announces (30, 0) and still requests 100.
void Currency::SubtractCoins(int amount) {
  int old = _totalCoins;
  setTotalCoins(old - amount);
  ServiceHooks& hooks = ServiceHooks::get();
  hooks.playCoinJingle();
  OnPlayerCoinsUpdatedEvent.invoke(old, _totalCoins);
  hooks.subtractVirtualCurrency(amount, [](bool ok, int balance, const std::string& error) {
    ok ? SubtractCoinsSuccess(balance) : SubtractCoinsError(error);
  });
  PlayerPreference::setCoins(_totalCoins);
}

void Currency::AddCoinsSuccess(int balance) {
  engine::log::message("Coins Updated. Balance : " + std::to_string(balance));
}
void Currency::AddCoinsError(const std::string& message) {
  engine::log::message("Coins Updated Failed. Balance : " + message);
}
void Currency::SubtractCoinsSuccess(int balance) { AddCoinsSuccess(balance); }
void Currency::SubtractCoinsError(const std::string& message) { AddCoinsError(message); }

}  // namespace game
