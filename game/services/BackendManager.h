#pragma once
// The long-lived manager of the player's backend account: player data,
// statistics, leaderboards, friends, title news and analytics events.
//
// Logins: as a guest with the installation's device identifier, or with the
// social network's access token; a guest can link a social identity to the
// account. A successful login loads the account's data from the login's
// payload and ends with onBackendSetupCompleteEvent(true).
//
// Every other operation needs a player logged in during this run
// (`loggedInToCurrentSession`) and, unless noted, internet reachability;
// without them it does nothing at all, not even calling back, so callers
// never wait on it. Requests go through a BackendService; the offline edition
// has none and is never logged in.
//
// The node that carries the manager also carries its AchievementsHandler; the
// manager adds one with the shipped definitions when the node has none.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "services/BackendService.h"
#include "services/BackendTypes.h"
#include "services/PlayerPreference.h"

namespace engine {
class DeviceIdentity;
}

namespace game {

class AchievementsHandler;

// What the login shows the player; the intro scene fills it in. Without it
// nothing is shown and a dialog's continuation never runs.
struct LoginUi {
  using Closed = std::function<void()>;
  std::function<void(const std::string& text)> showSplashStatus = [](const std::string&) {};
  std::function<void(const std::string& title, const std::string& body, const std::string& button, Closed closed)>
      showDialog = [](const std::string&, const std::string&, const std::string&, Closed) {};
  std::function<void(const std::string& text)> showLoadingScreen = [](const std::string&) {};
  // A loading screen the player can cancel (its button or the back key).
  std::function<void(const std::string& text, std::function<void()> onCancel)> showCancellableLoading =
      [](const std::string&, std::function<void()>) {};
  std::function<void()> hideLoadingScreen = [] {};
  std::function<void()> showLoginScreen = [] {};
  std::function<void()> quitApplication = [] {};
};

class BackendManager : public engine::Singleton<BackendManager> {
 public:
  using LoginComplete =
      engine::Event<bool /*success*/, LoginType, bool /*isNewAccount*/, const std::optional<BackendError>&>;
  using BackendSetupComplete = engine::Event<bool /*success*/>;
  using TitleDataCallback = std::function<void(bool found, const std::string& value)>;
  using AccountInfoCallback = std::function<void(bool success, const std::optional<UserAccountInfo>& info)>;
  using GetLeaderboard = std::function<void(bool success, const std::vector<LeaderboardEntry>& entries)>;
  using GetFriends = std::function<void(bool success, const std::vector<FriendEntry>& friends)>;
  using GetTitleNews = std::function<void(bool success, const std::string& titleText, const std::string& bodyText)>;

  // How often a failed player-data write is sent again.
  static constexpr int kUserDataRetries = 5;

  static inline LoginComplete onLoginEvent;
  static inline BackendSetupComplete onBackendSetupCompleteEvent;

  // The account as the last login delivered it; later writes go to the
  // service only.
  std::map<std::string, std::string> completeUserData;
  std::optional<UserAccountInfo> userAccountInfo;
  std::map<std::string, std::string> completeTitleData;
  int guestAvatarIndex = -1;
  std::string profileURL;
  std::string crossPromotionDataJSON;
  bool isNewAccount = false;
  // When the last login started (for diagnostics only).
  double startTime = 0.0;

  AchievementsHandler* achievements = nullptr;

  // The title of the game on the service (the configuration's backendID).
  std::string titleId;
  LoginUi loginUi;
  // Where the guest login's identifier comes from.
  void setDeviceIdentity(engine::DeviceIdentity* identity) { mDeviceIdentity = identity; }

  // --- logging in
  void Login(LoginType loginType);
  void LoginAsGuest();
  void LoginToFacebook();
  void OnInitComplete();
  void FacebookLoginWithReadPermissions();
  void LoginToBackendWithFacebook(const std::string& token);
  void LinkFacebookToGuestAccount();
  void LinkFacebookToGuestAccountInitComplete();
  void LoginToFbAndLinkToGuestAccount();
  void LinkFacebookAccount();
  void AccountAlreadyLinkedCallback(bool yes, bool didCancel);
  void LinkedAccountAlreadyClaimedCallback(bool yes, bool didCancel);
  void FBLoginErrorDialogCallback(const std::string& error);
  void OnLoginEvent(bool success, LoginType type, bool newAccount, const std::optional<BackendError>& error);
  void OnBackendError(const BackendError& error);
  // Loads the account's data delivered with a login, in its fixed order.
  void ProcessPlayerDataPayLoad(const LoginPayload& payload);
  // After the set-up: the games counters of the last login into the profile;
  // a counter the account lacks becomes 0 there and on the service.
  void LoadGamesCounters();
  // Ends this device's session on the service; the next login starts anew.
  void LogOut();

  bool loggedInToCurrentSession() const { return mLoggedInToCurrentSession; }
  void setLoggedInToCurrentSession(bool value) { mLoggedInToCurrentSession = value; }

  // Where requests go once logged in; none by default.
  void setService(std::unique_ptr<BackendService> service) { mService = std::move(service); }
  BackendService* service() const { return mService.get(); }

  // Player data of this account; a failed write is sent again up to
  // kUserDataRetries times while the device stays reachable.
  void UpdateUserData(const std::string& key, const std::string& value, bool isPrivateUserData);
  // The data of the last login, without a request and without the tests above.
  std::optional<std::string> GetLocalPlayerTitleDataValue(const std::string& key) const;
  void GetLocalPlayerTitleData(const std::string& key, const TitleDataCallback& callback) const;
  // One player-data key of any account.
  void GetPlayerTitleData(const std::string& backendId, const std::string& key, TitleDataCallback callback);
  void GetPlayerAccountInfo(const std::string& backendId, AccountInfoCallback callback);
  // Another player's picture: an address as it is, a guest avatar's number
  // (text that is no number counts as 0), or for a negative number the one on
  // the player's account; absent when that lookup fails, and no answer when
  // the account names no picture either.
  void GetProfileImage(const std::string& backendId, const std::string& avatarUrl,
                       std::function<void(const std::optional<PlayerPicture>&)> callback);
  void UpdateUserTitleDisplayName(const std::string& name);
  // The same, telling the caller the service's answer (a refused name, or no
  // request at all offline or before login, arrives as a failure).
  void UpdateUserTitleDisplayName(const std::string& name,
                                  std::function<void(const std::optional<BackendError>&)> done);
  void UpdateUserAvatarURL(const std::string& url);
  void SubmitStatistic(const std::string& statisticName, int statisticValue);
  void GetLeaderboardAroundCurrentUser(const std::string& leaderboardName, int maxResultsCount,
                                       GetLeaderboard callback);
  void GetTopPlayersLeaderboard(const std::string& leaderboardName, int maxResultsCount, GetLeaderboard callback);
  // Sent without the session and reachability tests; a request that cannot
  // be sent answers (false, "", "").
  void FetchTitleNews(GetTitleNews callback);
  // Needs the session only.
  void LogEvent(GameEvents eventName, const std::optional<EventBody>& body = std::nullopt);
  void GetFriendsList(GetFriends callback);
  // A friend added advances the friends achievements.
  void AddFriend(const std::string& friendBackendID);

  // The account's avatar address, or "" before a login.
  std::string GetLocalUserAvatarURL() const;

 protected:
  void awakeInstance() override;
  void destroyInstance() override;
  void onEnable() override;
  void onDisable() override;

 private:
  bool canSendRequests() const;
  void sendUserData(const std::string& key, const std::string& value, bool isPrivate, int retriesLeft);
  void reportError(const std::string& operationKey, const std::string& message);
  void attachAchievements();

  void installCurrencyHooks();
  void onGuestLoginAnswer(const BackendService::Failure& failure, const LoginResult& result);
  void onSocialLoginAnswer(const BackendService::Failure& failure, const LoginResult& result);
  void applyTitleData();

  bool mLoggedInToCurrentSession = false;
  std::unique_ptr<BackendService> mService;
  engine::DeviceIdentity* mDeviceIdentity = nullptr;
  engine::EventToken mLoginToken;
};

}  // namespace game
