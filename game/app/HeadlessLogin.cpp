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
constexpr auto kWritesTimeout = std::chrono::seconds(10);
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

// Logs in as a guest and waits for the set-up; empty when it worked.
std::string logIn(engine::World& world) {
  scenes::ensurePersistentManagers(world);
  game::BackendManager* backend = game::BackendManager::instance;
  if (backend == nullptr || backend->service() == nullptr) return "no backend service";
  if (game::PlayerPreference::playerName().empty()) game::PlayerPreference::setPlayerName(kDefaultGuestName);
  std::string problem;
  backend->loginUi.showDialog = [&problem](const std::string& title, const std::string& body, const std::string&,
                                           game::LoginUi::Closed) { problem = title + ": " + body; };
  std::optional<bool> setUp;
  auto token = game::BackendManager::onBackendSetupCompleteEvent.subscribe([&setUp](bool ok) { setUp = ok; });
  // A refused login of a first start raises no set-up event (the login
  // screen would show again).
  std::string refusal;
  auto loginToken = game::BackendManager::onLoginEvent.subscribe(
      [&refusal](bool ok, game::LoginType, bool, const std::optional<game::BackendError>& error) {
        if (ok) return;
        refusal = error && !error->ErrorMessage.empty() ? error->ErrorMessage : "the login was refused";
      });
  backend->Login(game::LoginType::Guest);
  runUntil(
      world, [&] { return setUp.has_value() || !problem.empty() || !refusal.empty(); }, kLoginTimeout);
  game::BackendManager::onBackendSetupCompleteEvent.unsubscribe(token);
  game::BackendManager::onLoginEvent.unsubscribe(loginToken);
  if (problem.empty()) problem = refusal;
  // The dialog above refers to `problem`, which goes with this call.
  backend->loginUi.showDialog = game::LoginUi{}.showDialog;
  if (!setUp || !*setUp) return problem.empty() ? "the login failed" : problem;
  backend->LoadGamesCounters();
  // The writes of the set-up (and the saved achievements, half a second on).
  world.advance(1.0);
  finishBackendWrites(world);
  return {};
}

}  // namespace

void finishBackendWrites(engine::World& world) {
  const game::BackendManager* backend = game::BackendManager::instance;
  if (backend == nullptr || backend->service() == nullptr || !backend->loggedInToCurrentSession()) return;
  // The achievements are saved half a second after their last change.
  world.advance(1.0);
  const game::BackendService& service = *backend->service();
  runUntil(
      world, [&service] { return service.requestsInFlight() == 0; }, kWritesTimeout);
}

std::string logInBeforePlaying(engine::World& world) { return logIn(world); }

HeadlessLoginReport logInHeadless(engine::World& world) {
  HeadlessLoginReport report;
  if (const std::string problem = logIn(world); !problem.empty()) {
    report.json = nlohmann::json{{"error", problem}}.dump();
    return report;
  }
  const game::BackendManager& backend = *game::BackendManager::instance;
  report.ok = true;
  report.json =
      nlohmann::json{
          {"backendId", game::PlayerProfile::backendID},       {"displayName", game::PlayerProfile::playerName()},
          {"coins", game::PlayerProfile::totalCoins()},        {"xp", game::PlayerProfile::playerXP()},
          {"gamesPlayed", game::PlayerProfile::gamesPlayed()}, {"gamesWon", game::PlayerProfile::gamesWon()},
          {"achievements", achievementsJson(backend)},         {"isNewAccount", backend.isNewAccount}}
          .dump();
  return report;
}

}  // namespace ginapp
