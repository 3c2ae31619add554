#include "app/HeadlessLogin.h"

#include <chrono>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "scenes/PersistentManagers.h"
#include "services/AchievementsHandler.h"
#include "services/BackendManager.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"

namespace ginapp {

namespace {

constexpr auto kLoginTimeout = std::chrono::seconds(30);
// A guest needs a name on the service.
constexpr const char* kDefaultGuestName = "Guest";

// Frames until `done`, with real time for the network between them.
bool runUntil(engine::World& world, const std::function<bool()>& done, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    world.advanceFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

nlohmann::json achievementsJson(const game::BackendManager& backend) {
  nlohmann::json list = nlohmann::json::array();
  if (backend.achievements == nullptr || !backend.achievements->achievementsData) return list;
  for (const auto& entry : backend.achievements->achievementsData->achievements)
    list.push_back({{"id", entry.achievementID},
                    {"completedSteps", entry.completedSteps},
                    {"stepsToComplete", entry.stepsToComplete},
                    {"completed", entry.completed}});
  return list;
}

}  // namespace

HeadlessLoginReport logInHeadless(engine::World& world) {
  scenes::ensurePersistentManagers(world);
  game::BackendManager* backend = game::BackendManager::instance;
  HeadlessLoginReport report;
  if (backend == nullptr || backend->service() == nullptr) {
    report.json = nlohmann::json{{"error", "no backend service"}}.dump();
    return report;
  }
  if (game::PlayerPreference::playerName().empty()) game::PlayerPreference::setPlayerName(kDefaultGuestName);
  std::string problem;
  backend->loginUi.showDialog = [&problem](const std::string& title, const std::string& body, const std::string&,
                                           game::LoginUi::Closed) { problem = title + ": " + body; };
  std::optional<bool> setUp;
  auto token = game::BackendManager::onBackendSetupCompleteEvent.subscribe([&setUp](bool ok) { setUp = ok; });
  backend->Login(game::LoginType::Guest);
  runUntil(
      world, [&] { return setUp.has_value() || !problem.empty(); }, kLoginTimeout);
  game::BackendManager::onBackendSetupCompleteEvent.unsubscribe(token);
  if (!setUp || !*setUp) {
    report.json = nlohmann::json{{"error", problem.empty() ? "the login failed" : problem}}.dump();
    return report;
  }
  backend->LoadGamesCounters();
  // The writes of the set-up (and the saved achievements, half a second on).
  world.advance(1.0);
  runUntil(
      world, [] { return false; }, std::chrono::seconds(1));
  report.ok = true;
  report.json =
      nlohmann::json{
          {"backendId", game::PlayerProfile::backendID},       {"displayName", game::PlayerProfile::playerName()},
          {"coins", game::PlayerProfile::totalCoins()},        {"xp", game::PlayerProfile::playerXP()},
          {"gamesPlayed", game::PlayerProfile::gamesPlayed()}, {"gamesWon", game::PlayerProfile::gamesWon()},
          {"achievements", achievementsJson(*backend)},        {"isNewAccount", backend->isNewAccount}}
          .dump();
  return report;
}

}  // namespace ginapp
