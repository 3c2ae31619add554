/*
 * Reads and writes the player's name, XP, game counts and coins, choosing between static in-memory
 * copies and PlayerPreference through usesOnlineSource(). XP and game counts are written to memory
 * and the local store either way, and go to the backend as well when online, whereas a name goes
 * to one place only. Online coin changes pass through a Currency object, which exists only once
 * InitCurrency has run.
 */
#include "services/PlayerProfile.h"

#include "services/Currency.h"
#include "services/Game.h"
#include "services/PlayerPreference.h"
#include "services/ServiceHooks.h"

namespace game {

// The in-memory copy is kept in step only after a login of this run; before
// it (or when that login failed) a change made there would reach nobody.
bool PlayerProfile::usesOnlineSource() {
  // Worked out afresh on each call, so two reads in a row may come from different sources.
  const ServiceHooks& hooks = ServiceHooks::get();
  return hooks.gameMode() == GameMode::Online && Game::isConnectedToInternet() && hooks.backendLoggedInThisRun();
}

std::string PlayerProfile::playerName() { return usesOnlineSource() ? _playerName : PlayerPreference::playerName(); }

void PlayerProfile::setPlayerName(const std::string& value) {
  if (usesOnlineSource())
    _playerName = value;
  else
    PlayerPreference::setPlayerName(value);
  onPlayerNameUpdatedEvent.invoke(value);
}

int PlayerProfile::playerXP() { return usesOnlineSource() ? _xp : PlayerPreference::playerXP(); }

void PlayerProfile::setPlayerXP(int value) {
  // Clamped before anything else so that memory, backend, local store and listeners get the same
  // figure.
  _xp = value < 0 ? 0 : value;
  if (usesOnlineSource()) ServiceHooks::get().updateUserData("playerXP", std::to_string(_xp), true);
  PlayerPreference::setPlayerXP(_xp);
  onPlayerXPModifiedEvent.invoke(_xp);
}

int PlayerProfile::gamesPlayed() { return usesOnlineSource() ? _gamesPlayed : PlayerPreference::gamesPlayed(); }

void PlayerProfile::setGamesPlayed(int value) {
  _gamesPlayed = value;
  if (usesOnlineSource()) ServiceHooks::get().updateUserData("gamesPlayed", std::to_string(value), true);
  PlayerPreference::setGamesPlayed(value);
}

int PlayerProfile::gamesWon() { return usesOnlineSource() ? _gamesWon : PlayerPreference::gamesWon(); }

void PlayerProfile::setGamesWon(int value) {
  _gamesWon = value;
  if (usesOnlineSource()) ServiceHooks::get().updateUserData("gamesWon", std::to_string(value), true);
  PlayerPreference::setGamesWon(value);
}

int PlayerProfile::totalCoins() {
  // Before InitCurrency there is no Currency, so even an online player gets the locally stored
  // balance.
  if (usesOnlineSource() && _currency) return _currency->totalCoins();
  return PlayerPreference::coins();
}

void PlayerProfile::setFacebookProfilePic(const ProfileImage& picture) {
  _facebookProfilePic = picture;
  onPlayerFBImageUpdatedEvent.invoke(_facebookProfilePic);
}

void PlayerProfile::InitCurrency(int initialBalance) {
  // Destroys any earlier Currency, so a pointer taken from currency() must not be kept across this
  // call.
  _currency = std::make_unique<Currency>(initialBalance);
  PlayerPreference::setCoins(initialBalance);
}

void PlayerProfile::AddCoins(int amount) {
  if (usesOnlineSource()) {
    if (_currency) _currency->AddCoins(amount);
    return;
  }
  PlayerPreference::setCoins(PlayerPreference::coins() + amount);
  ServiceHooks::get().playCoinJingle();
}

void PlayerProfile::SubtractCoins(int amount) {
  if (usesOnlineSource()) {
    if (_currency) _currency->SubtractCoins(amount);
    return;
  }
  PlayerPreference::setCoins(PlayerPreference::coins() - amount);
  ServiceHooks::get().playCoinJingle();
}

void PlayerProfile::UpdatePlayerXP(int amount, bool increase) {
  // Relies on the setter's clamp: 30 XP less 50 is passed as -20 and stored as 0.
  setPlayerXP(increase ? playerXP() + amount : playerXP() - amount);
  if (increase) ServiceHooks::get().incrementAchievement("score2000xp", amount);
}

void PlayerProfile::reset() {
  // The local store and the event subscriptions are left as they are.
  backendID.clear();
  _currency.reset();
  _playerName = "Player";
  _xp = _gamesPlayed = _gamesWon = 0;
  _facebookProfilePic = {};
}

}  // namespace game
