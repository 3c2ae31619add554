/*
 * Gives the long-lived BackendManager a network service the first time it is called in online
 * mode. Where the server is gets decided by one resolver function: a named address goes through
 * the node chooser, otherwise an embedded server is started. The backend service and the social
 * client hold copies of that resolver, so both share one starter and one chooser.
 */
#include "scenes/BackendConnection.h"

#include <memory>

#include "engine/core/World.h"
#include "frontend/config/ConfigFile.h"
#include "frontend/config/GameSkins.h"
#include "frontend/intro/AppPlatform.h"
#include "online/LocalServer.h"
#include "online/ServerAddress.h"
#include "scenes/SceneServices.h"
#include "services/BackendManager.h"
#include "services/DesktopSocialClient.h"
#include "services/FacebookManager.h"
#include "services/NetBackendService.h"
#include "services/ServiceHooks.h"

namespace scenes {

namespace {

// A configuration error gives an empty title instead of stopping the connection.
std::string configuredTitle() {
  try {
    return game::config::GameSkinData::gameSkin().currentGameData().backendID;
  } catch (const game::config::ConfigError&) {
    return {};
  }
}

// The shared pointers live as long as some copy of the returned function, and the copies work on
// the same two objects.
game::NetBackendService::ResolveServer serverOfTheRelay(engine::World& world) {
  auto starter = std::make_shared<online::LocalServerStarter>(world.mainThread());
  auto nodes = std::make_shared<online::ServiceNodeChooser>();
  return [starter, nodes](const game::NetBackendService::ServerFound& found) {
    if (!online::ServerChoice::url.empty()) {
      // Asked again: a request found the node given last gone, so the next
      // node of the service is tried (unless the room or chat moved on already).
      found(game::NetBackendService::httpUrlOf(nodes->nodeToUse()), "");
      return;
    }
    online::LocalServerPlan plan;
    plan.port = online::ServerChoice::embeddedPort;
    plan.program = online::ServerChoice::serverProgram;
    plan.dataFolder = online::ServerChoice::serverDataFolder;
    plan.idleExitSeconds = online::ServerChoice::idleExitSeconds;
    // The callback holds its own copy of found, so it stays valid if the result comes after this
    // call has returned.
    starter->start(plan, [found](const online::LocalServerResult& result) {
      // A failed start is reported as an empty URL together with the error text.
      found(result.ok() ? game::NetBackendService::httpUrlOf(result.url) : std::string(), result.error);
    });
  };
}

}  // namespace

void connectBackend(engine::World& world) {
  game::BackendManager* backend = game::BackendManager::instance;
  // Once a service is set, a repeated call changes nothing, the title and device identity
  // included.
  if (backend == nullptr || backend->service() != nullptr) return;
  if (game::ServiceHooks::get().gameMode() != game::GameMode::Online) return;
  backend->titleId = configuredTitle();
  if (SceneServices* s = services()) backend->setDeviceIdentity(s->deviceIdentity);
  auto resolve = serverOfTheRelay(world);
  auto service = std::make_unique<game::NetBackendService>(world.mainThread(), resolve);
  service->setSameService(online::ServerChoice::areNodesOfOneService);
  backend->setService(std::move(service));
  // The social network of the same services (the stand-in under /social/).
  if (game::FacebookManager* social = game::FacebookManager::instance; social && !social->client()) {
    game::DesktopSocialClient::Settings settings;
    // The social client's callback type differs from the resolver's, hence the small wrapper
    // around found.
    settings.resolveBase = [resolve](game::DesktopSocialClient::BaseFound found) {
      resolve([found](const std::string& url, const std::string& error) { found(url, error); });
    };
    settings.openBrowser = [](const std::string& url) { return game::frontend::AppPlatform::openAddress(url); };
    social->setClient(std::make_unique<game::DesktopSocialClient>(world.mainThread(), std::move(settings)));
  }
}

}  // namespace scenes
