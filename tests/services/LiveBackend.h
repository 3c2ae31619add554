#pragma once
// The backend manager against a real ginrummy-server on a free loopback
// port, over its SQLite file in a temporary folder: the services world of
// ServicesWorld.h with the network service in place of the recording one.
// The server can be stopped and started again on the same data.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/DeviceIdentity.h"
#include "server/storage/OpenStorage.h"
#include "services/NetBackendService.h"
#include "tests/server/support/TestServer.h"
#include "tests/services/ServicesWorld.h"

namespace servicestest {

struct ShownDialog {
  std::string title, body, button;
  game::LoginUi::Closed closed;
};

class LiveBackend : public ServicesWorld {
 protected:
  void SetUp() override {
    ServicesWorld::SetUp();
    game::ServiceHooks::get().gameMode = [] { return game::GameMode::Online; };
    startServer();
    useNetService();
    backend->titleId = "ginrummy";
    backend->setDeviceIdentity(&device);
    backend->loginUi.showDialog = [this](const std::string& title, const std::string& body, const std::string& button,
                                         game::LoginUi::Closed closed) {
      dialogs.push_back({title, body, button, std::move(closed)});
    };
    backend->loginUi.showLoginScreen = [this] { ++loginScreens; };
    backend->loginUi.showCancellableLoading = [this](const std::string&, std::function<void()> onCancel) {
      cancelLoading = std::move(onCancel);
    };
    backend->loginUi.quitApplication = [this] { ++quits; };
    mSetupToken = game::BackendManager::onBackendSetupCompleteEvent.subscribe(
        [this](bool success) { setupResults.push_back(success); });
  }

  void TearDown() override {
    game::BackendManager::onBackendSetupCompleteEvent.unsubscribe(mSetupToken);
    ServicesWorld::TearDown();
    server.reset();
  }

  virtual server::app::ServerOptions serverOptions() {
    auto options = servertest::testOptions();
    options.dataDir = mServerData.path();
    return options;
  }

  void startServer() {
    auto options = serverOptions();
    if (port != 0) options.listenPort = port;
    server = std::make_unique<servertest::TestServer>(options);
    port = server->port();
  }
  void stopServer() { server.reset(); }

  // A fresh network service, as at the next launch of the game.
  void useNetService() {
    auto net = std::make_unique<game::NetBackendService>(world->mainThread(),
                                                         [this](const game::NetBackendService::ServerFound& found) {
                                                           // A stopped server leaves its port closed: the request finds
                                                           // nobody.
                                                           found("http://127.0.0.1:" + std::to_string(port), "");
                                                         });
    netService = net.get();
    backend->setService(std::move(net));
  }

  // The server's database, as an operator sees it.
  std::shared_ptr<server::storage::SqlStorage> storage() {
    return server::storage::openStorage("sqlite:" + (mServerData.path() / "backend.sqlite3").string());
  }

  // Frames of the manual clock, with real time for the network between them.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      world->advanceFrames(1);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // Lets the writes that follow a login reach the server.
  void settle(double seconds = 1.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    runUntil([until] { return std::chrono::steady_clock::now() >= until; });
  }

  bool loginAndWait(game::LoginType type = game::LoginType::Guest) {
    const size_t before = setupResults.size();
    backend->Login(type);
    return runUntil([&] { return setupResults.size() > before; });
  }

  std::optional<std::string> storedValue(const std::string& accountId, const std::string& key) {
    const auto data = storage()->userData(accountId, {key}, false);
    const auto found = data.find(key);
    if (found == data.end()) return std::nullopt;
    return found->second.value;
  }

  engine::FakeDeviceIdentity device{"0123456789abcdef0123456789abcdef"};
  std::unique_ptr<servertest::TestServer> server;
  std::uint16_t port = 0;
  game::NetBackendService* netService = nullptr;
  std::vector<ShownDialog> dialogs;
  std::vector<bool> setupResults;
  int loginScreens = 0;
  std::function<void()> cancelLoading;
  int quits = 0;

 private:
  testsupport::TempFolder mServerData{"ginrummy-live-backend"};
  engine::EventToken mSetupToken;
};

}  // namespace servicestest
