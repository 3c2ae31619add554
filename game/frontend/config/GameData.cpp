/*
 * Turns the build's JSON configuration into a GameData value. Both public entry points, one for a
 * file and one for text already read, obtain parsed JSON and pass it to the same field-by-field
 * conversion, so they accept the same content. Each field is required: a missing or mistyped one
 * raises ConfigError through FieldReader, and so do the two value checks made here. The result is
 * returned only after the last field has been read, so a caller gets no half-filled data.
 */
#include "frontend/config/GameData.h"

#include "frontend/config/ConfigFile.h"

namespace game::config {

namespace {

GameData fromJson(const nlohmann::json& json, const std::string& name) {
  // The reader keeps a reference to json, not a copy, so json has to outlive it; here both last
  // until the return.
  FieldReader f(json, name);
  GameData d;
  d.gameVersion = f.integer("gameVersion");
  std::string mode = f.text("gameMode");
  // The mode is checked before it is mapped, because the comparison that follows would turn
  // another spelling, such as "online", into Offline without a word.
  if (mode != "Online" && mode != "Offline") f.fail("gameMode", "must be \"Online\" or \"Offline\"");
  d.gameMode = mode == "Online" ? GameMode::Online : GameMode::Offline;
  d.useLogs = f.flag("useLogs");
  d.useBackend = f.flag("useBackend");
  d.backendID = f.text("backendID");
  d.useRelay = f.flag("useRelay");
  d.relayID = f.text("relayID");
  d.relayChatID = f.text("relayChatID");
  d.useFacebook = f.flag("useFacebook");
  d.facebookID = f.text("facebookID");
  d.useIAP = f.flag("useIAP");
  d.androidBannerID = f.text("androidBannerID");
  d.androidInterstitialID = f.text("androidInterstitialID");
  d.androidExitInterstitialID = f.text("androidExitInterstitialID");
  d.androidRewardID = f.text("androidRewardID");
  d.androidNativeAdID = f.text("androidNativeAdID");
  d.iosBannerID = f.text("iosBannerID");
  d.iosInterstitialID = f.text("iosInterstitialID");
  d.iosRewardID = f.text("iosRewardID");
  d.iosNativeAdID = f.text("iosNativeAdID");
  d.useVistaAds = f.flag("useVistaAds");
  d.vistaAdAppIDAndroid = f.text("vistaAdAppIDAndroid");
  d.vistaAdAppIDiOS = f.text("vistaAdAppIDiOS");
  d.rewardAdCoins = f.integer("rewardAdCoins");
  if (d.rewardAdCoins < 0) f.fail("rewardAdCoins", "must not be negative");
  d.useAnalytics = f.flag("useAnalytics");
  d.backgroundMusicClip = f.text("backgroundMusicClip");
  d.guestAvatars = f.texts("guestAvatars");
  d.guestAvatarFolder = f.text("guestAvatarFolder");
  d.privacyPolicyURL = f.text("privacyPolicyURL");
  d.androidDeveloperID = f.text("androidDeveloperID");
  d.baseGoogleLink = f.integer("baseGoogleLink");
  d.iosDeveloperID = f.text("iosDeveloperID");
  d.iosAPPID = f.text("iosAPPID");
  d.macAPPID = f.text("macAPPID");
  d.appShareURLAndroid = f.text("appShareURLAndroid");
  d.appShareURLiOS = f.text("appShareURLiOS");
  d.appShareURLMac = f.text("appShareURLMac");
  d.appShareURLWebGL = f.text("appShareURLWebGL");
  d.appShareURLUWP = f.text("appShareURLUWP");
  d.facebookPageURL = f.text("facebookPageURL");
  d.gameTitle = f.text("gameTitle");
  d.publisherName = f.text("publisherName");
  d.bundleIdentifier = f.text("bundleIdentifier");
  d.bundleVersion = f.text("bundleVersion");
  d.bundleCode = f.integer("bundleCode");
  d.appIcon = f.text("appIcon");
  d.icons = f.texts("icons");
  d.androidAdaptiveIconBG = f.text("androidAdaptiveIconBG");
  // The key's spelling differs from the field's, and the file must carry the key exactly as
  // written here.
  d.androidAdaptiveIconForeground = f.text("androidAdaptiveIconForground");
  d.didEncryptAdIDs = f.flag("didEncryptAdIDs");
  return d;
}

}  // namespace

GameData GameData::load(const std::filesystem::path& file) { return fromJson(readJsonFile(file), file.string()); }

GameData GameData::parse(const std::string& text, const std::string& name) {
  return fromJson(parseJsonText(text, name), name);
}

}  // namespace game::config
