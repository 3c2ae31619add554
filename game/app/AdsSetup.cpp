/*
 * Fills the static hooks through which the ad manager and the banner reach the rest of the
 * program. When the manager asks for its ad service, the address is derived from the chosen server
 * or, when none is chosen, from a local server that sStarter is asked for. uninstallAds undoes
 * this and has to run while the renderer still exists, because the texture hook keeps a plain
 * pointer to it.
 */
#include "app/AdsSetup.h"

#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "frontend/config/ConfigFile.h"
#include "frontend/config/GameSkins.h"
#include "frontend/intro/AppPlatform.h"
#include "frontend/ui/BannerAd.h"
#include "online/LocalServer.h"
#include "online/ServerAddress.h"
#include "services/AdsManager.h"

namespace ginapp {

namespace {

// Set between installAds and uninstallAds; the locateService hook uses it without a null check, so
// that hook must not be called outside that span.
std::unique_ptr<online::LocalServerStarter> sStarter;

// A ConfigError is logged and goes no further: the caller gets the fields copied so far, the rest
// at their defaults.
game::AdConfiguration configuration() {
  game::AdConfiguration c;
  try {
    const auto& d = game::config::GameSkinData::gameSkin().currentGameData();
    c.androidBannerID = d.androidBannerID;
    c.androidInterstitialID = d.androidInterstitialID;
    c.androidExitInterstitialID = d.androidExitInterstitialID;
    c.androidRewardID = d.androidRewardID;
    c.androidNativeAdID = d.androidNativeAdID;
    c.iosBannerID = d.iosBannerID;
    c.iosInterstitialID = d.iosInterstitialID;
    c.iosRewardID = d.iosRewardID;
    c.iosNativeAdID = d.iosNativeAdID;
    if (d.useVistaAds) c.secondNetworkGameID = d.vistaAdAppIDAndroid;
    c.rewardAdCoins = d.rewardAdCoins;
    c.didEncryptAdIDs = d.didEncryptAdIDs;
  } catch (const game::config::ConfigError& e) {
    engine::log::warning(e.what());
  }
  return c;
}

}  // namespace

std::string adServiceAddressOf(const std::string& serverUrl) {
  std::string rest;
  std::string scheme;
  if (serverUrl.rfind("ws://", 0) == 0) {
    scheme = "http://";
    rest = serverUrl.substr(5);
  } else if (serverUrl.rfind("wss://", 0) == 0) {
    scheme = "https://";
    rest = serverUrl.substr(6);
  } else {
    return {};
  }
  rest = rest.substr(0, rest.find('/'));
  if (rest.empty()) return {};
  return scheme + rest;
}

void installAds(engine::app::Application& app, const std::filesystem::path& cacheFolder) {
  sStarter = std::make_unique<online::LocalServerStarter>(app.world().mainThread());
  game::AdsPlatform platform;
  platform.configuration = configuration;
  platform.locateService = [](std::function<void(const std::string&)> found) {
    if (!online::ServerChoice::url.empty()) {
      found(adServiceAddressOf(online::ServerChoice::url));
      return;
    }
    online::LocalServerPlan plan;
    plan.port = online::ServerChoice::embeddedPort;
    plan.program = online::ServerChoice::serverProgram;
    plan.dataFolder = online::ServerChoice::serverDataFolder;
    plan.idleExitSeconds = online::ServerChoice::idleExitSeconds;
    // With no program to start and nothing listening on the port there is nothing to wait for, so
    // the answer is an empty address at once.
    if (plan.program.empty() && !online::isListening(plan.port)) {
      found("");
      return;
    }
    // The callback owns found, so it stays valid if the result comes after this function has
    // returned.
    sStarter->start(plan, [found = std::move(found)](const online::LocalServerResult& result) {
      if (!result.ok()) engine::log::message("no ad service: " + result.error);
      found(result.ok() ? adServiceAddressOf(result.url) : std::string());
    });
  };
  engine::render::Renderer* renderer = &app.renderer();
  platform.makeTexture = [renderer](SDL_Surface& pixels) { return renderer->createTexture(&pixels); };
  platform.openAddress = [](const std::string& address) { game::frontend::AppPlatform::openAddress(address); };
  platform.cacheFolder = cacheFolder;
  game::AdsManager::platform = std::move(platform);
  game::frontend::BannerAd::setVisible = [](bool visible) {
    // Looked up on each call, since the manager may not exist when a screen changes its banner.
    game::AdsManager* ads = game::AdsManager::instance;
    if (ads == nullptr) return;
    if (visible) {
      ads->ShowBanner();
    } else {
      ads->HideBanner();
    }
  };
}

void uninstallAds() {
  game::frontend::BannerAd::setVisible = nullptr;
  game::AdsManager::platform = {};
  sStarter.reset();
}

}  // namespace ginapp
