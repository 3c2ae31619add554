#pragma once
// The advertising manager's platform in the program: the configuration's
// unit identifiers, the ad service of the chosen server (the embedded one
// started when needed), textures from the window's renderer, the address
// opener, and the banner following the screens' showBannerAd flags.
#include <filesystem>

namespace engine::app {
class Application;
}

namespace ginapp {

void installAds(engine::app::Application& app, const std::filesystem::path& cacheFolder);
void uninstallAds();

// ws://HOST:PORT -> http://HOST:PORT, wss:// -> https://; empty otherwise.
std::string adServiceAddressOf(const std::string& serverUrl);

}  // namespace ginapp
