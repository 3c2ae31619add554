#pragma once
// The ginrummy program: finds its assets and data folder, opens the
// player's store, fills the scenes' services and boots into the main menu
// (or opens the table straight away), or plays whole games by itself and
// reports them.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/app/AppOptions.h"
#include "engine/platform/AddressOpener.h"
#include "engine/platform/DeviceIdentity.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/LocalNotificationsDesktop.h"
#include "engine/platform/Reachability.h"
#include "scenes/SceneServices.h"

namespace engine::app {
class Application;
}

namespace ginapp {

// The folder with FX/, music/, avatars/ and localization/: $GINRUMMY_ASSET_DIR,
// then "assets" beside the program, then the build's asset folder.
std::filesystem::path findAssetFolder(const std::filesystem::path& programFile);

// Everything a run keeps alive: the store, the services, and the platform
// the menus reach (reachability, the browser, quitting, local
// notifications). Autoplay gets no notification client; a run without a
// window keeps the notification's record but registers no desktop timer.
class GameSession {
 public:
  GameSession(engine::app::Application& app, const GameOptions& options, const std::filesystem::path& assets,
              const std::filesystem::path& dataFolder, const std::vector<std::string>& launchArguments = {});
  ~GameSession();

  scenes::SceneServices& services() { return mServices; }
  engine::KeyValueStore& store() { return *mStore; }

 private:
  std::unique_ptr<engine::KeyValueStore> mStore;
  scenes::SceneServices mServices;
  engine::SystemReachability mReachability;
  // Services on this machine are reached without a route to the outside.
  engine::FakeReachability mLocalServices{true};
  std::unique_ptr<engine::FileDeviceIdentity> mDeviceIdentity;
  engine::XdgAddressOpener mAddressOpener;
  engine::PosixProcessSpawner mSpawner;
  std::unique_ptr<engine::DesktopNotificationClient> mNotifications;
};

// Runs the program; returns its exit code.
int runGame(int argc, const char* const* argv);

}  // namespace ginapp
