/*
 * Stores the player's settings, progress and coins under fixed keys in one shared key-value store,
 * with a default for each value not yet written. The typed accessors go through a few helpers that
 * handle a missing store and save after each write. Flags are kept as 0 or 1 and enumerations as
 * names. SetupGamePreferenceOnFirstLaunch belongs right after setStore and before other writes,
 * because on a new store it deletes everything first. setCoins is the one setter that also
 * notifies listeners.
 */
#include "services/PlayerPreference.h"

#include "engine/platform/KeyValueStore.h"
#include "services/ServiceHooks.h"

namespace game {

namespace {

// Not owned: whoever sets the store keeps it alive, or sets null before destroying it.
engine::KeyValueStore* gStore = nullptr;

// Without a store (a test that never set one) reads give the defaults and
// writes are dropped, so nothing crashes.
//
// Every change goes to disk at once: the store replaces its file atomically,
// so a crash or a killed process keeps what the player did up to that moment
// instead of losing the whole run.
int getInt(const char* key, int fallback) { return gStore ? gStore->getInt(key, fallback) : fallback; }
void setInt(const char* key, int value) {
  if (!gStore) return;
  gStore->setInt(key, value);
  gStore->save();
}
std::string getString(const char* key, const char* fallback) {
  return gStore ? gStore->getString(key, fallback) : fallback;
}
void setString(const char* key, const std::string& value) {
  if (!gStore) return;
  gStore->setString(key, value);
  gStore->save();
}
// Only exactly 1 counts as true; a missing key or another number reads as false.
bool getBool(const char* key) { return getInt(key, 0) == 1; }
void setBool(const char* key, bool value) { setInt(key, value ? 1 : 0); }

// These names are the stored format and must match the ones loginType() compares with. Changing
// one would make existing players read as None.
const char* loginTypeName(LoginType type) {
  switch (type) {
    case LoginType::Facebook: return "Facebook";
    case LoginType::Guest: return "Guest";
    case LoginType::None: break;
  }
  return "None";
}

}  // namespace

void PlayerPreference::setStore(engine::KeyValueStore* store) { gStore = store; }
engine::KeyValueStore* PlayerPreference::store() { return gStore; }

std::string PlayerPreference::playerName() { return getString("playerName", "Player"); }
void PlayerPreference::setPlayerName(const std::string& value) { setString("playerName", value); }
int PlayerPreference::avatarIndex() { return getInt("avatarIndex", 0); }
void PlayerPreference::setAvatarIndex(int value) { setInt("avatarIndex", value); }
int PlayerPreference::coins() { return getInt("coins", 0); }

void PlayerPreference::setCoins(int value) {
  // Read before the write, because the event needs the old amount as well.
  int old = coins();
  setInt("coins", value);
  const ServiceHooks& hooks = ServiceHooks::get();
  // A logged-in online player's changes come from Currency, which has already raised its own event
  // before calling here. Raising this one too would announce the same change twice, so it is kept
  // for offline mode and for runs without a login.
  if (hooks.gameMode() == GameMode::Offline || !hooks.backendLoggedInThisRun())
    OnPlayerOfflineCoinsUpdatedEvent.invoke(old, value);
}

int PlayerPreference::playerXP() { return getInt("playerXP", 0); }
void PlayerPreference::setPlayerXP(int value) { setInt("playerXP", value); }
int PlayerPreference::gamesPlayed() { return getInt("gamesPlayed", 0); }
void PlayerPreference::setGamesPlayed(int value) { setInt("gamesPlayed", value); }
int PlayerPreference::gamesWon() { return getInt("gamesWon", 0); }
void PlayerPreference::setGamesWon(int value) { setInt("gamesWon", value); }
int PlayerPreference::launchCount() { return getInt("launchCount", 0); }
void PlayerPreference::setLaunchCount(int value) { setInt("launchCount", value); }
bool PlayerPreference::sortedHand() { return getBool("sortedHand"); }
void PlayerPreference::setSortedHand(bool value) { setBool("sortedHand", value); }
bool PlayerPreference::didRate() { return getBool("didRate"); }
void PlayerPreference::setDidRate(bool value) { setBool("didRate", value); }
bool PlayerPreference::defaultLangSelected() { return getBool("defaultLangSelected"); }
void PlayerPreference::setDefaultLangSelected(bool value) { setBool("defaultLangSelected", value); }
std::string PlayerPreference::defaultSelectedLangCode() { return getString("defaultSelectedLangCode", "en"); }
void PlayerPreference::setDefaultSelectedLangCode(const std::string& value) {
  setString("defaultSelectedLangCode", value);
}
// Reads false until the first-launch setup has switched it on, so sound depends on that setup
// having run; the same holds for music.
bool PlayerPreference::isSFXEnabled() { return getBool("isSFXEnabled"); }
void PlayerPreference::setIsSFXEnabled(bool value) { setBool("isSFXEnabled", value); }
bool PlayerPreference::isMusicEnabled() { return getBool("isMusicEnabled"); }
void PlayerPreference::setIsMusicEnabled(bool value) { setBool("isMusicEnabled", value); }
bool PlayerPreference::isLoggedIn() { return getBool("isLoggedIn"); }
void PlayerPreference::setIsLoggedIn(bool value) { setBool("isLoggedIn", value); }

LoginType PlayerPreference::loginType() {
  std::string name = getString("loginType", "None");
  if (name == "Facebook") return LoginType::Facebook;
  if (name == "Guest") return LoginType::Guest;
  // Unknown text, like a missing key, means no login type.
  return LoginType::None;
}
void PlayerPreference::setLoginType(LoginType value) { setString("loginType", loginTypeName(value)); }

// The default of 100 equals the stake GameConsts starts with, so a new player sees the same amount
// either way.
int PlayerPreference::onlineBetAmount() { return getInt("onlineBetAmount", 100); }
void PlayerPreference::setOnlineBetAmount(int value) { setInt("onlineBetAmount", value); }
int PlayerPreference::PWFbetAmount() { return getInt("PWFbetAmount", 100); }
void PlayerPreference::setPWFbetAmount(int value) { setInt("PWFbetAmount", value); }

rules::ComputerLevel PlayerPreference::computerLevel() {
  // Anything but the exact text "Expert" gives Classic, so a damaged value falls back to the
  // default level.
  return getString("computerLevel", "Classic") == "Expert" ? rules::ComputerLevel::Expert
                                                           : rules::ComputerLevel::Classic;
}
void PlayerPreference::setComputerLevel(rules::ComputerLevel value) {
  setString("computerLevel", value == rules::ComputerLevel::Expert ? "Expert" : "Classic");
}

// The key "1" marks a store that is already set up. Later launches find it and leave at once,
// which keeps the player's progress from being deleted.
void PlayerPreference::SetupGamePreferenceOnFirstLaunch() {
  if (!gStore || gStore->hasKey("1")) return;
  gStore->deleteAll();
  gStore->save();
  // Written after deleteAll, which would otherwise remove the marker and make the next launch
  // start over. It reaches the disk with the save inside the next setter.
  gStore->setInt("1", 1);
  setIsSFXEnabled(true);
  setIsMusicEnabled(true);
  // Written directly rather than through setCoins, so the starting 1000 coins raise no event and
  // do not consult ServiceHooks. The setter below saves them.
  gStore->setInt("coins", 1000);
  setAvatarIndex(0);
  save();
}

// The store warns by itself when the file cannot be replaced.
void PlayerPreference::save() {
  if (gStore) gStore->save();
}

}  // namespace game
