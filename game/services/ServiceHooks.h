#pragma once
// What the profile and coins need from services that live in other layers
// (configuration, backend, sound, achievements). Those layers install their
// handlers at start-up; until then the defaults describe an offline build
// with no backend, no sound and no achievements, so everything works alone.
#include <functional>
#include <string>
#include <vector>

namespace game {

// Fixed for a build by its configuration asset.
enum class GameMode { Online = 0, Offline = 1 };

struct ServiceHooks {
  using CurrencyResult = std::function<void(bool ok, int balance, const std::string& error)>;

  std::function<GameMode()> gameMode = [] { return GameMode::Offline; };
  // The backend login succeeded during this run of the application.
  std::function<bool()> backendLoggedInThisRun = [] { return false; };
  std::function<void(const std::string& key, const std::string& value, bool isPrivate)> updateUserData =
      [](const std::string&, const std::string&, bool) {};
  std::function<void(const std::string& achievement, int amount)> incrementAchievement = [](const std::string&, int) {};
  std::function<void()> playCoinJingle = [] {};
  std::function<void(int amount, CurrencyResult)> addVirtualCurrency = [](int, CurrencyResult) {};
  std::function<void(int amount, CurrencyResult)> subtractVirtualCurrency = [](int, CurrencyResult) {};
  // Names of the configuration's guest avatar pictures, in list order.
  std::function<std::vector<std::string>()> guestAvatarNames = [] { return std::vector<std::string>{}; };

  static ServiceHooks& get();
  // Back to the defaults; for tests.
  static void reset();
};

}  // namespace game
