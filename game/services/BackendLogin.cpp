// The two logins, linking a guest account with the social network, and
// what a failed login leads to.
#include <chrono>

#include "engine/platform/DeviceIdentity.h"
#include "services/BackendManager.h"
#include "services/FacebookManager.h"
#include "services/Game.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"

namespace game {

using localization::LKeys;

namespace {

// The service's published codes the linking answers with.
constexpr int kAccountAlreadyLinked = 1011;
constexpr int kLinkedAccountAlreadyClaimed = 1012;
constexpr int kInvalidSocialToken = 1013;
// Also used by this code itself when there is no service to call, because it is the one code for
// which OnBackendError opens a dialog.
constexpr int kServiceUnavailable = 1123;

std::string loc(LKeys key) { return Game::GetLocTxt(key); }

// Seconds on a clock that never runs backwards or follows changes of the system time. Its starting
// point is arbitrary, so only differences between two readings mean anything.
double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

// The manager listens to its own login event, so OnLoginEvent runs as part of each announcement.
// The token is kept because onDisable needs it to unsubscribe.
void BackendManager::onEnable() {
  mLoginToken = onLoginEvent.subscribe(
      [this](bool success, LoginType type, bool newAccount, const std::optional<BackendError>& error) {
        OnLoginEvent(success, type, newAccount, error);
      });
}

void BackendManager::onDisable() { onLoginEvent.unsubscribe(mLoginToken); }

// Starts one of the two logins and notes the start time. Any other login type starts nothing.
void BackendManager::Login(LoginType loginType) {
  startTime = now();
  if (!Game::isConnectedToInternet()) {
    // Without a connection no login is tried and no login event is sent; confirming the dialog
    // quits the application.
    loginUi.showDialog(loc(LKeys::NONET), loc(LKeys::CHECKCONNECTION), loc(LKeys::OK),
                       [this] { loginUi.quitApplication(); });
    return;
  }
  if (loginType == LoginType::Guest) LoginAsGuest();
  if (loginType == LoginType::Facebook) LoginToFacebook();
}

void BackendManager::LoginAsGuest() {
  loginUi.showSplashStatus(loc(LKeys::LOGGINGIN) + "...");
  // A missing service or device identity is treated like a failed answer: listeners hear of the
  // failure first, then OnBackendError decides what the player sees.
  if (mService == nullptr || mDeviceIdentity == nullptr) {
    BackendError error{kServiceUnavailable, "no backend service", {}};
    onLoginEvent.invoke(false, LoginType::None, false, error);
    OnBackendError(error);
    return;
  }
  // The device's identifier is the login name, so a guest has nothing to type in.
  mService->loginWithCustomId(titleId, mDeviceIdentity->deviceId(), InfoRequestParameters{},
                              [this](const BackendService::Failure& failure, const LoginResult& result) {
                                onGuestLoginAnswer(failure, result);
                              });
}

// Finishes a guest login. The order matters: the id is stored before the event so that listeners
// can read it, and the updates follow the event because they are dropped until the session flag is
// set.
void BackendManager::onGuestLoginAnswer(const BackendService::Failure& failure, const LoginResult& result) {
  if (failure) {
    onLoginEvent.invoke(false, LoginType::None, false, failure);
    OnBackendError(*failure);
    return;
  }
  PlayerProfile::backendID = result.backendID;
  // OnLoginEvent sets mLoggedInToCurrentSession here; before that canSendRequests is false and the
  // name and avatar below would not be sent.
  onLoginEvent.invoke(true, LoginType::Guest, result.newlyCreated, std::nullopt);
  PlayerPreference::setLoginType(LoginType::Guest);
  UpdateUserTitleDisplayName(PlayerPreference::playerName());
  // An index of -1 means there is no avatar to send. Others travel as text, so 3 is sent as "3",
  // the form GetProfileImage reads as a picture number.
  if (guestAvatarIndex != -1) UpdateUserAvatarURL(std::to_string(guestAvatarIndex));
  profileURL = std::to_string(PlayerPreference::avatarIndex());
  ProcessPlayerDataPayLoad(result.payload);
}

// Runs in steps that each continue in the next one's callback: initialise the social network, sign
// in if there is no valid login yet, then pass the access token to the backend.
void BackendManager::LoginToFacebook() {
  loginUi.showSplashStatus(loc(LKeys::LOGGINGINTOFB) + "...");
  FacebookManager* social = FacebookManager::instance;
  if (social == nullptr || social->client() == nullptr) {
    // No social network in this build: as if the player had cancelled.
    loginUi.showDialog(loc(LKeys::ALERT), loc(LKeys::SOMETHINGWENTWRONG), loc(LKeys::OK),
                       [this] { FBLoginErrorDialogCallback("no social network"); });
    return;
  }
  if (social->isInitialized())
    OnInitComplete();
  else
    social->Init([this] { OnInitComplete(); });
}

// A player who is already signed in skips the browser, and the existing token goes straight to the
// backend.
void BackendManager::OnInitComplete() {
  FacebookManager* social = FacebookManager::instance;
  if (social != nullptr && social->isLoggedIn()) {
    LoginToBackendWithFacebook(social->accessToken());
    return;
  }
  FacebookLoginWithReadPermissions();
}

void BackendManager::FacebookLoginWithReadPermissions() {
  FacebookManager* social = FacebookManager::instance;
  if (social == nullptr) return;
  // The sign-in happens in the browser; the player may give up waiting.
  loginUi.showCancellableLoading(loc(LKeys::LOGGINGINTOFB) + "...", [] {
    // The manager is looked up when the player cancels rather than captured, since it may be gone
    // by then.
    if (FacebookManager::instance) FacebookManager::instance->CancelLogin();
  });
  social->LogInWithReadPermissions({"public_profile", "email"}, [this](const std::string& error) {
    // The loading screen is removed first, so it is gone whether a dialog or the backend login
    // follows.
    loginUi.hideLoadingScreen();
    FacebookManager* social = FacebookManager::instance;
    // An empty error is not enough to go on: the token is read below, so the manager has to exist
    // and be logged in.
    if (!error.empty() || social == nullptr || !social->isLoggedIn()) {
      loginUi.showDialog(loc(LKeys::ALERT), loc(LKeys::SOMETHINGWENTWRONG), loc(LKeys::OK),
                         [this, error] { FBLoginErrorDialogCallback(error); });
      return;
    }
    LoginToBackendWithFacebook(social->accessToken());
  });
}

// Last step of the social login, reached with an existing login or a new one. Without a service it
// fails in the same way as LoginAsGuest.
void BackendManager::LoginToBackendWithFacebook(const std::string& token) {
  if (mService == nullptr) {
    BackendError error{kServiceUnavailable, "no backend service", {}};
    onLoginEvent.invoke(false, LoginType::None, false, error);
    OnBackendError(error);
    return;
  }
  mService->loginWithSocialToken(titleId, token, InfoRequestParameters{},
                                 [this](const BackendService::Failure& failure, const LoginResult& result) {
                                   onSocialLoginAnswer(failure, result);
                                 });
}

// Finishes a social login. Id, login type and social profile are stored before the event, while
// everything sent to the backend comes after it.
void BackendManager::onSocialLoginAnswer(const BackendService::Failure& failure, const LoginResult& result) {
  if (failure) {
    onLoginEvent.invoke(false, LoginType::None, false, failure);
    OnBackendError(*failure);
    return;
  }
  PlayerProfile::backendID = result.backendID;
  // An answer without an avatar leaves the previous profileURL in place.
  if (result.payload.profileAvatarURL) profileURL = *result.payload.profileAvatarURL;
  FacebookManager* social = FacebookManager::instance;
  if (social) social->GetProfileInfo();
  PlayerPreference::setLoginType(LoginType::Facebook);
  // Both stay empty when the answer has no account information.
  std::string fullName, socialId;
  if (result.payload.accountInfo) {
    fullName = result.payload.accountInfo->facebookFullName;
    socialId = result.payload.accountInfo->facebookID;
  }
  if (social) {
    social->facebookFullName = fullName;
    social->facebookID = socialId;
  }
  // The session starts with the event; the public id is written after it.
  onLoginEvent.invoke(true, LoginType::Facebook, result.newlyCreated, std::nullopt);
  // The false marks the value as not private.
  UpdateUserData("facebookID", socialId, false);
  // An empty name is skipped, as sending it would ask the backend to replace the display name with
  // nothing.
  if (!fullName.empty()) UpdateUserTitleDisplayName(fullName);
  ProcessPlayerDataPayLoad(result.payload);
}

// Decides what follows a failed or unavailable sign-in. A player marked as logged in by an earlier
// success gets a failed login and a setup that ends with false, so code waiting for the setup can
// go on; anyone else returns to the login screen.
void BackendManager::FBLoginErrorDialogCallback(const std::string& error) {
  if (PlayerPreference::isLoggedIn()) {
    // Code 0 stands for an error that did not come from the backend; the text carries the reason.
    onLoginEvent.invoke(false, LoginType::Facebook, false, BackendError{0, error, {}});
    onBackendSetupCompleteEvent.invoke(false);
    return;
  }
  loginUi.showLoginScreen();
}

// Runs after the failed login event. A player marked as logged in is not interrupted: the setup
// just ends with false. Otherwise only the unavailable-service code leads to a dialog and then the
// login screen.
void BackendManager::OnBackendError(const BackendError& error) {
  if (PlayerPreference::isLoggedIn()) {
    onBackendSetupCompleteEvent.invoke(false);
    return;
  }
  if (error.Error != kServiceUnavailable) return;
  loginUi.hideLoadingScreen();
  loginUi.showDialog(loc(LKeys::NETWORKERROR), loc(LKeys::CONNECTFAILED), loc(LKeys::OK),
                     [this] { loginUi.showLoginScreen(); });
}

void BackendManager::OnLoginEvent(bool success, LoginType type, bool newAccount,
                                  const std::optional<BackendError>& /*error*/) {
  // A failed login also ends a running session, so requests stop until the next success. The flag
  // has to be set before LogEvent below, which drops events outside a session.
  mLoggedInToCurrentSession = success;
  if (!success) return;
  LogEvent(GameEvents::Login, EventBody{"loginType", type == LoginType::Facebook ? "Facebook" : "Guest"});
  PlayerPreference::setLoginType(type);
  PlayerPreference::setIsLoggedIn(true);
  isNewAccount = newAccount;
  loginUi.showSplashStatus(loc(LKeys::FETCHINGUSERDATA));
}

// Clears the session flag, which makes canSendRequests false at once. The login type and logged-in
// mark in PlayerPreference are not changed here.
void BackendManager::LogOut() {
  if (auto* social = FacebookManager::instance) social->logOut();
  // The service forgets the session ticket; nothing more is sent for this
  // account until the next login.
  if (mService) mService->logout();
  mLoggedInToCurrentSession = false;
  PlayerProfile::backendID.clear();
}

// --- linking a guest account ----------------------------------------------------------

void BackendManager::LinkFacebookToGuestAccount() {
  // This screen stays up through initialisation, sign-in and linking; each ending that shows a
  // dialog takes it down first.
  loginUi.showLoadingScreen(loc(LKeys::LOGGINGINTOFB) + "...");
  FacebookManager* social = FacebookManager::instance;
  if (social == nullptr || social->client() == nullptr) {
    loginUi.hideLoadingScreen();
    loginUi.showDialog(loc(LKeys::ALERT), loc(LKeys::SOMETHINGWENTWRONG), loc(LKeys::OK),
                       [this] { FBLoginErrorDialogCallback("no social network"); });
    return;
  }
  if (social->isInitialized())
    LinkFacebookToGuestAccountInitComplete();
  else
    social->Init([this] { LinkFacebookToGuestAccountInitComplete(); });
}

// Signs in only if there is no social login yet; both ways end in LinkFacebookAccount.
void BackendManager::LinkFacebookToGuestAccountInitComplete() {
  FacebookManager* social = FacebookManager::instance;
  if (social != nullptr && social->isLoggedIn())
    LinkFacebookAccount();
  else
    LoginToFbAndLinkToGuestAccount();
}

void BackendManager::LoginToFbAndLinkToGuestAccount() {
  FacebookManager* social = FacebookManager::instance;
  if (social == nullptr) return;
  // Linking asks for the friends permission as well, which the plain login does not.
  social->LogInWithReadPermissions({"public_profile", "email", "user_friends"}, [this](const std::string& error) {
    FacebookManager* social = FacebookManager::instance;
    if (!error.empty() || social == nullptr || !social->isLoggedIn()) {
      loginUi.hideLoadingScreen();
      loginUi.showDialog(loc(LKeys::ALERT), loc(LKeys::SOMETHINGWENTWRONG), loc(LKeys::OK),
                         [this, error] { FBLoginErrorDialogCallback(error); });
      return;
    }
    LinkFacebookAccount();
  });
}

void BackendManager::LinkFacebookAccount() {
  FacebookManager* social = FacebookManager::instance;
  if (mService == nullptr || social == nullptr) return;
  // Links the social identity to the account of the current session. The login type changes to
  // Facebook only on success or when the account turns out to be linked already.
  mService->linkSocialAccount(social->accessToken(), [this](const BackendService::Failure& failure) {
    loginUi.hideLoadingScreen();
    if (!failure) {
      loginUi.showDialog(loc(LKeys::SUCCESS), loc(LKeys::ACCOUNTLINKSUCCESS), loc(LKeys::OK), nullptr);
      PlayerPreference::setLoginType(LoginType::Facebook);
      if (auto* social = FacebookManager::instance) social->GetProfileInfo();
      return;
    }
    // Every failure is logged, including codes that have no dialog below.
    reportError("LinkFacebookAccountError", failure->ErrorMessage);
    switch (failure->Error) {
      // The account already has a link, so confirming the dialog leads to the same state as a
      // success.
      case kAccountAlreadyLinked:
        loginUi.showDialog(loc(LKeys::ALERT), loc(LKeys::ACCOUNTALREADYLINKED), loc(LKeys::OK),
                           [this] { AccountAlreadyLinkedCallback(true, false); });
        break;
      case kLinkedAccountAlreadyClaimed:
        loginUi.showDialog(loc(LKeys::ALERT), loc(LKeys::ACCOUNTCLAIMED), loc(LKeys::OK),
                           [this] { LinkedAccountAlreadyClaimedCallback(true, false); });
        break;
      case kInvalidSocialToken:
        loginUi.showDialog(loc(LKeys::ALERT), loc(LKeys::INVALIDFBLOGIN), loc(LKeys::OK), nullptr);
        break;
      default: break;
    }
  });
}

void BackendManager::AccountAlreadyLinkedCallback(bool /*yes*/, bool /*didCancel*/) {
  PlayerPreference::setLoginType(LoginType::Facebook);
  if (auto* social = FacebookManager::instance) social->GetProfileInfo();
}

// The social identity belongs to another account: the player stays a guest.
void BackendManager::LinkedAccountAlreadyClaimedCallback(bool /*yes*/, bool /*didCancel*/) {}

}  // namespace game
