#pragma once
// The build's configuration: service identifiers, advertising units, store
// and share links, the video reward, guest avatars and the music. Read-only
// at run time. Pictures and clips are paths relative to the asset folders.
#include <filesystem>
#include <string>
#include <vector>

#include "services/ServiceHooks.h"

namespace game::config {

struct GameData {
  int gameVersion = 1;
  GameMode gameMode = GameMode::Offline;
  bool useLogs = false;
  bool useBackend = false;
  std::string backendID;
  bool useRelay = false;
  std::string relayID, relayChatID;
  bool useFacebook = false;
  std::string facebookID;
  bool useIAP = false;
  std::string androidBannerID, androidInterstitialID, androidExitInterstitialID, androidRewardID, androidNativeAdID;
  std::string iosBannerID, iosInterstitialID, iosRewardID, iosNativeAdID;
  bool useVistaAds = false;
  std::string vistaAdAppIDAndroid, vistaAdAppIDiOS;
  int rewardAdCoins = 0;
  bool useAnalytics = false;
  std::string backgroundMusicClip;
  // Picture names ("1" ... "15"); the file of a name is guestAvatarFolder/<name>.png.
  std::vector<std::string> guestAvatars;
  std::string guestAvatarFolder;
  std::string privacyPolicyURL;
  std::string androidDeveloperID;
  int baseGoogleLink = 0;  // 0 "dev", 1 "developer"
  std::string iosDeveloperID, iosAPPID, macAPPID;
  std::string appShareURLAndroid, appShareURLiOS, appShareURLMac, appShareURLWebGL, appShareURLUWP;
  std::string facebookPageURL;
  std::string gameTitle, publisherName;
  std::string bundleIdentifier, bundleVersion;
  int bundleCode = 0;
  std::string appIcon;
  std::vector<std::string> icons;
  std::string androidAdaptiveIconBG, androidAdaptiveIconForeground;
  bool didEncryptAdIDs = false;

  const std::string& appShareURL() const { return appShareURLAndroid; }
  const std::string& iosShareURL() const { return appShareURLiOS; }
  const std::string& macShareURL() const { return appShareURLMac; }
  const std::string& windowsURL() const { return appShareURLUWP; }

  // Throws ConfigError naming the file and the fault.
  static GameData load(const std::filesystem::path& file);
  // The same for a file's text; `name` stands for the file in errors.
  static GameData parse(const std::string& text, const std::string& name);
};

}  // namespace game::config
