#pragma once
// The coin balance of a logged-in online player. Changes are made locally at
// once and mirrored to the backend's virtual currency "CN" in the background;
// the backend's answer never changes the local balance.
#include <string>

#include "engine/core/Event.h"

namespace game {

class Currency {
 public:
  static inline engine::Event<int, int> OnPlayerCoinsUpdatedEvent;  // old, new

  explicit Currency(int initialCoins);

  int totalCoins() const { return _totalCoins; }
  // Never negative: a negative value is stored as 0.
  void setTotalCoins(int value);
  void AddCoins(int amount);
  // The backend is asked for the full amount even when the balance was clamped.
  void SubtractCoins(int amount);

  // The backend's answers are only diagnostics.
  static void AddCoinsSuccess(int balance);
  static void AddCoinsError(const std::string& message);
  static void SubtractCoinsSuccess(int balance);
  static void SubtractCoinsError(const std::string& message);

 private:
  int _totalCoins = 0;
};

}  // namespace game
