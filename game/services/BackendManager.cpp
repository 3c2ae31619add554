/*
 * Sends the player's requests to the backend service and turns the answers into callbacks and
 * local state. Requests made for the player have to pass canSendRequests, so outside a session
 * they are dropped, not queued; news and title events have looser checks of their own. Apart from
 * user data, news and title events, failed requests are logged through reportError under a key for
 * the operation. On waking, the manager also finds or creates the achievements handler and puts
 * itself behind ServiceHooks, and destroyInstance undoes that.
 */
#include "services/BackendManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "services/AchievementDefinitions.h"
#include "services/AchievementsHandler.h"
#include "services/FacebookManager.h"
#include "services/Game.h"
#include "services/PlayerProfile.h"
#include "services/ServiceHooks.h"

namespace game {

// The handler is attached before the hooks are set, so an achievement counted through them finds
// it in place.
void BackendManager::awakeInstance() {
  attachAchievements();
  installCurrencyHooks();
  ServiceHooks& hooks = ServiceHooks::get();
  // The hooks look up the instance at each call instead of capturing this, so a call without a
  // manager does nothing or answers false.
  hooks.backendLoggedInThisRun = [] { return instance != nullptr && instance->loggedInToCurrentSession(); };
  hooks.updateUserData = [](const std::string& key, const std::string& value, bool isPrivate) {
    if (instance != nullptr) instance->UpdateUserData(key, value, isPrivate);
  };
  hooks.incrementAchievement = [](const std::string& name, int amount) {
    if (instance != nullptr && instance->achievements != nullptr) {
      instance->achievements->IncrementAchievement(name, amount);
    }
  };
}

void BackendManager::destroyInstance() {
  // Back to the offline defaults, so nothing calls into a manager that is gone.
  const ServiceHooks defaults;
  // The hooks are shared by the whole program, so each one is put back singly, the two currency
  // hooks among them.
  ServiceHooks& hooks = ServiceHooks::get();
  hooks.backendLoggedInThisRun = defaults.backendLoggedInThisRun;
  hooks.updateUserData = defaults.updateUserData;
  hooks.incrementAchievement = defaults.incrementAchievement;
  hooks.addVirtualCurrency = defaults.addVirtualCurrency;
  hooks.subtractVirtualCurrency = defaults.subtractVirtualCurrency;
  achievements = nullptr;
}

// Uses a handler already on the node, with the definitions it has, and adds one only if there is
// none. The node owns the component; achievements is a plain pointer to it.
void BackendManager::attachAchievements() {
  if (achievements == nullptr) achievements = getComponent<AchievementsHandler>();
  if (achievements != nullptr) return;
  std::vector<Achievement> definitions;
  try {
    definitions = loadAchievementDefinitions(shippedAchievementsFile());
  } catch (const AchievementsFileError& error) {
    // Progress still counts; only titles and rewards are missing.
    engine::log::warning(error.what());
  }
  achievements = &node().addComponent<AchievementsHandler>(std::move(definitions));
}

// The common gate: a login in this run, a service and a connection. When it is false, the title
// data, account, leaderboard and friends requests return without calling their callbacks, so
// callers must not wait for an answer.
bool BackendManager::canSendRequests() const {
  return mLoggedInToCurrentSession && mService != nullptr && Game::isConnectedToInternet();
}

// Goes through LogEvent, so an error outside a session is not recorded.
void BackendManager::reportError(const std::string& operationKey, const std::string& message) {
  LogEvent(GameEvents::GameError, EventBody{operationKey, message});
}

void BackendManager::UpdateUserData(const std::string& key, const std::string& value, bool isPrivateUserData) {
  if (!canSendRequests()) return;
  sendUserData(key, value, isPrivateUserData, kUserDataRetries);
}

// Sends one value and, on failure, sends it again at once with one retry less. Starting with 2
// retries, the value goes out at most three times, with 2, 1 and 0 left. Key and value are
// captured as copies because the answer arrives after this call has returned.
void BackendManager::sendUserData(const std::string& key, const std::string& value, bool isPrivate, int retriesLeft) {
  mService->updateUserData(key, value, isPrivate, [this, key, value, isPrivate, retriesLeft](const auto& failure) {
    if (!failure) return;
    // Connection and service are checked again, as either may have gone since the first attempt.
    // Giving up is silent.
    if (!Game::isConnectedToInternet() || retriesLeft <= 0 || mService == nullptr) return;
    sendUserData(key, value, isPrivate, retriesLeft - 1);
  });
}

// Reads the local copy without a request. A missing key gives no value, which differs from a key
// stored with empty text.
std::optional<std::string> BackendManager::GetLocalPlayerTitleDataValue(const std::string& key) const {
  auto found = completeUserData.find(key);
  if (found == completeUserData.end()) return std::nullopt;
  return found->second;
}

void BackendManager::GetLocalPlayerTitleData(const std::string& key, const TitleDataCallback& callback) const {
  std::optional<std::string> value = GetLocalPlayerTitleDataValue(key);
  // A missing key reaches the callback as false with empty text.
  if (callback) callback(value.has_value(), value.value_or(""));
}

void BackendManager::GetPlayerTitleData(const std::string& backendId, const std::string& key,
                                        TitleDataCallback callback) {
  if (!canSendRequests()) return;
  mService->getUserData(backendId, key, [this, key, callback](const auto& failure, const auto& data) {
    if (failure) {
      reportError("GetPlayerTitleDataError", failure->ErrorMessage);
      if (callback) callback(false, "");
      return;
    }
    auto found = data.find(key);
    // An answer without the key counts as false, but unlike a failed request it is not logged.
    if (callback) callback(found != data.end(), found != data.end() ? found->second : "");
  });
}

void BackendManager::GetPlayerAccountInfo(const std::string& backendId, AccountInfoCallback callback) {
  if (!canSendRequests()) return;
  mService->getAccountInfo(backendId, [this, callback](const auto& failure, const auto& info) {
    if (failure) reportError("GetPlayerAccountInfoError", failure->ErrorMessage);
    // An answer without account information is no success either, so a callback that gets true can
    // rely on the value being there.
    bool success = !failure && info.has_value();
    if (callback) callback(success, success ? info : std::nullopt);
  });
}

// Finds a player's picture from the cheapest source first: a web address is used as it is, a
// number names a built-in picture, and only then is the account queried. The callback may
// therefore run before this method returns.
void BackendManager::GetProfileImage(const std::string& backendId, const std::string& avatarUrl,
                                     std::function<void(const std::optional<PlayerPicture>&)> callback) {
  if (!callback) return;
  // The number -1 marks a picture that is given by its address.
  if (isDownloadableAddress(avatarUrl)) return callback(PlayerPicture{-1, avatarUrl});
  // The text "7" gives picture 7 at once; a negative number such as "-1" leads on to the account
  // query.
  if (const int number = integerOr0(avatarUrl); number >= 0) return callback(PlayerPicture{number, {}});
  GetPlayerAccountInfo(backendId, [callback](bool success, const std::optional<UserAccountInfo>& info) {
    if (!success || !info) return callback(std::nullopt);
    if (isDownloadableAddress(info->avatarURL)) return callback(PlayerPicture{-1, info->avatarURL});
    if (const int number = integerOr0(info->avatarURL); number >= 0) callback(PlayerPicture{number, {}});
  });
}

void BackendManager::UpdateUserTitleDisplayName(const std::string& name) { UpdateUserTitleDisplayName(name, nullptr); }

void BackendManager::UpdateUserTitleDisplayName(const std::string& name,
                                                std::function<void(const std::optional<BackendError>&)> done) {
  if (!canSendRequests()) {
    // Unlike the other requests, this one reports a closed gate to its caller, with code 0. The
    // same text is used when the connection or the service is missing.
    if (done) done(BackendError{0, "not logged in", {}});
    return;
  }
  mService->updateUserTitleDisplayName(name, [this, name, done = std::move(done)](const auto& failure) {
    if (failure) {
      reportError("UpdateUserTitleDisplayNameError", failure->ErrorMessage);
    } else {
      // The local name changes only once the backend has accepted the new one, so a refused name
      // leaves the old one in place.
      PlayerProfile::setPlayerName(name);
    }
    if (done) done(failure);
  });
}

void BackendManager::UpdateUserAvatarURL(const std::string& url) {
  if (!canSendRequests()) return;
  mService->updateAvatarUrl(url, [this](const auto& failure) {
    if (failure) reportError("UpdateUserAvatarURLError", failure->ErrorMessage);
  });
}

void BackendManager::SubmitStatistic(const std::string& statisticName, int statisticValue) {
  if (!canSendRequests()) return;
  mService->updatePlayerStatistic(
      statisticName, statisticValue, [this, statisticName, statisticValue](const auto& failure) {
        if (!failure) return;
        // Key and value are added to the message so that the log shows which statistic was lost;
        // it is not sent again.
        reportError("SubmitStatsError",
                    failure->ErrorMessage + "key " + statisticName + " value " + std::to_string(statisticValue));
      });
}

void BackendManager::GetLeaderboardAroundCurrentUser(const std::string& leaderboardName, int maxResultsCount,
                                                     GetLeaderboard callback) {
  if (!canSendRequests()) return;
  mService->getLeaderboardAroundPlayer(
      leaderboardName, maxResultsCount,
      [this, callback](const BackendService::Failure& failure, const std::vector<LeaderboardEntry>& entries) {
        if (failure) reportError("GetLeaderboardAroundCurrentUserError", failure->ErrorMessage);
        // On failure the callback gets false and an empty list, never the entries that came with
        // the failed answer.
        if (callback) callback(!failure, failure ? std::vector<LeaderboardEntry>{} : entries);
      });
}

// Handles its answer like GetLeaderboardAroundCurrentUser, but asks for the top of the board
// instead of the player's surroundings.
void BackendManager::GetTopPlayersLeaderboard(const std::string& leaderboardName, int maxResultsCount,
                                              GetLeaderboard callback) {
  if (!canSendRequests()) return;
  mService->getLeaderboard(
      leaderboardName, maxResultsCount,
      [this, callback](const BackendService::Failure& failure, const std::vector<LeaderboardEntry>& entries) {
        if (failure) reportError("GetTopPlayersLeaderboardError", failure->ErrorMessage);
        if (callback) callback(!failure, failure ? std::vector<LeaderboardEntry>{} : entries);
      });
}

void BackendManager::FetchTitleNews(GetTitleNews callback) {
  // Only the service is required here, not a login or a connection, and a missing service is
  // answered with false.
  if (mService == nullptr) {
    if (callback) callback(false, "", "");
    return;
  }
  mService->getTitleNews(1, [callback](const auto& failure, const auto& items) {
    if (!callback) return;
    // One item is requested, so the first is the whole answer; having no news looks the same to
    // the caller as a failure.
    if (failure || items.empty()) {
      callback(false, "", "");
      return;
    }
    callback(true, items.front().title, items.front().body);
  });
}

// Needs a session and a service but does not test the connection. OnLoginEvent relies on this when
// it logs the login right after setting the session flag.
void BackendManager::LogEvent(GameEvents eventName, const std::optional<EventBody>& body) {
  if (!mLoggedInToCurrentSession || mService == nullptr) return;
  // The result is only of interest to a debugger.
  mService->writeTitleEvent(std::string(gameEventName(eventName)), body, [](const auto&) {});
}

void BackendManager::GetFriendsList(GetFriends callback) {
  if (!canSendRequests()) return;
  mService->getFriendsList(
      [this, callback](const BackendService::Failure& failure, const std::vector<FriendEntry>& friends) {
        // A failure is logged and gives the callback false with an empty list.
        if (failure) reportError("GetFriendsListError", failure->ErrorMessage);
        if (callback) callback(!failure, failure ? std::vector<FriendEntry>{} : friends);
      });
}

void BackendManager::AddFriend(const std::string& friendBackendID) {
  if (!canSendRequests()) return;
  mService->addFriend(friendBackendID, [this](const auto& failure) {
    if (failure) {
      reportError("AddFriendError", failure->ErrorMessage);
      return;
    }
    if (achievements == nullptr) return;
    // Each friend the backend accepts adds one step to all three achievements; a refused request
    // returns above and counts nothing.
    for (const char* id : {"add1friend", "add10friends", "add25friends"}) achievements->IncrementAchievement(id, 1);
  });
}

// Empty text until account information is available.
std::string BackendManager::GetLocalUserAvatarURL() const {
  return userAccountInfo ? userAccountInfo->avatarURL : std::string{};
}

}  // namespace game
