// The online edition's way in and its main-menu features: the login screen,
// the splash status while logging in, continuing once the backend set-up
// ends, and the windows that need a login of this run (leaderboard,
// achievements, news, profile).
#include <nlohmann/json.hpp>
#include <regex>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "frontend/intro/AppPlatform.h"
#include "frontend/intro/GuestName.h"
#include "frontend/intro/IntroSceneEx.h"
#include "frontend/intro/IntroScreenUIController.h"
#include "frontend/ui/DialogBox.h"
#include "services/BackendManager.h"
#include "services/FacebookManager.h"
#include "services/Game.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"
#include "services/ServiceHooks.h"

namespace game::frontend {

using localization::LKeys;

namespace {

std::string loc(LKeys key) { return Game::GetLocTxt(key); }

// The service's answer to a display name it does not keep (empty, too long, control characters).
constexpr int kInvalidDisplayName = 1058;

bool onlineEdition() { return ServiceHooks::get().gameMode() == GameMode::Online; }

}  // namespace

// Fills the backend's table of UI hooks, so login code can show status, dialogs and screens
// without knowing this class. With no backend instance nothing is installed. Hooks that touch the
// controller look it up through the Ref at call time and do nothing once it is gone; the others
// use only static calls.
void IntroScreenUIController::installLoginUi() {
  BackendManager* backend = BackendManager::instance;
  if (backend == nullptr) return;
  LoginUi& ui = backend->loginUi;
  // The hooks outlive this scene; each reaches the controller through a Ref.
  auto self = engine::refTo(*this);
  ui.showSplashStatus = [self](const std::string& text) {
    IntroScreenUIController* live = self.get();
    if (live == nullptr || !live->splashStatusLabel) return;
    live->splashStatusLabel->setText(text);
    live->splashStatusLabel->node().setActive(true);
  };
  ui.showDialog = [](const std::string& title, const std::string& body, const std::string& button,
                     LoginUi::Closed closed) {
    // Both results of the dialog are ignored: however it is closed, the login flow gets the same
    // signal to go on. The callback may be empty, hence the test before the call.
    DialogBox::Show(title, body, button, [closed = std::move(closed)](bool, bool) {
      if (closed) closed();
    });
  };
  ui.showLoadingScreen = [](const std::string& text) { DialogBox::ShowLoadingScreen(text); };
  ui.hideLoadingScreen = [] { DialogBox::HideLoadingScreen(); };
  ui.showCancellableLoading = [](const std::string& text, std::function<void()> onCancel) {
    DialogBox::ShowLoadingScreen(text, true, std::move(onCancel));
  };
  ui.showLoginScreen = [self] {
    if (IntroScreenUIController* live = self.get()) live->ShowLoginScreen();
  };
  ui.quitApplication = [] { AppPlatform::quitApplication(); };
}

// Both the login screen and the Facebook login call this, often one after the other. The flag
// keeps it to one subscription; a second would overwrite mSetupToken and leave the first with no
// token to unsubscribe by.
void IntroScreenUIController::listenForBackendSetup() {
  if (mListeningForSetup) return;
  mListeningForSetup = true;
  mSetupToken =
      BackendManager::onBackendSetupCompleteEvent.subscribe([this](bool success) { OnBackendSetupComplete(success); });
}

// One-shot answer to a login: it drops its own subscription, so each further login attempt has to
// go through listenForBackendSetup again first. The flag test ignores an answer that nobody is
// waiting for.
void IntroScreenUIController::OnBackendSetupComplete(bool success) {
  if (!mListeningForSetup) return;
  mListeningForSetup = false;
  BackendManager::onBackendSetupCompleteEvent.unsubscribe(mSetupToken);
  // Runs for failure as well as success, so a failed set-up still leads to the main menu instead
  // of leaving the player on the splash.
  continueWhenSettled();
  // A failed set-up delivered nothing: the counters kept on the device stay.
  if (success && BackendManager::instance) BackendManager::instance->LoadGamesCounters();
  if (success) invoke("CheckForKikiAds", kKikiAdDelay, [this] { CheckForKikiAds(); });
}

// Shows the promotion banner only if every condition holds; any miss ends quietly, as the player
// did not ask for it. The window opens last, once its picture has arrived, so it never comes up
// without one.
void IntroScreenUIController::CheckForKikiAds() {
  const int launches = PlayerPreference::launchCount();
  BackendManager* backend = BackendManager::instance;
  // Launches 7, 14, 21 and so on pass. The lower bound matters for a count of 0, since 0 % 7 is
  // also 0 and would otherwise count as a seventh launch.
  if (launches < 2 || launches % 7 != 0 || !Game::isConnectedToInternet() || backend == nullptr) return;
  if (backend->crossPromotionDataJSON.empty() || !fetchPicture) return;
  // With exceptions switched off, malformed text yields a discarded value rather than a throw.
  // That value is not an object, so the next test covers both broken JSON and JSON of another
  // shape.
  const auto data = nlohmann::json::parse(backend->crossPromotionDataJSON, nullptr, false);
  if (!data.is_object()) return;
  // Reads a field as text, giving an empty string when it is missing or of another type; calling
  // get on a non-string value would throw.
  const auto text = [&data](const char* key) {
    const auto found = data.find(key);
    return found != data.end() && found->is_string() ? found->get<std::string>() : std::string();
  };
  const auto show = data.find("showad");
  // Only a real JSON true lets the banner through: a missing field, the number 1 or the text
  // "true" all count as no.
  if (show == data.end() || !show->is_boolean() || !show->get<bool>()) return;
  // Only a web address is ever opened or fetched.
  const std::string appURL = text("appurl");
  const std::string picURL = text("picurl");
  if (!isDownloadableAddress(appURL) || !isDownloadableAddress(picURL)) return;
  // Stored before the download starts, so the check-out button has its address by the time the
  // window can be seen.
  mKikiAdURL = appURL;
  auto self = engine::refTo(*this);
  fetchPicture(picURL, [self](engine::render::TexturePtr picture) {
    IntroScreenUIController* live = self.get();
    if (live == nullptr) return;
    if (!picture) {
      engine::log::warning("the cross-promotion picture did not download");
      return;
    }
    if (live->kikiAdImage) live->kikiAdImage->setTexture(picture);
    live->ShowWindow(UIWindows::KikiAdsWindow, nullptr, false);
  });
}

void IntroScreenUIController::OnKikiAdCheckOut() {
  if (mKikiAdURL.empty()) return;
  // Takes the address and empties the member in one step, so a second tap while the window is
  // closing returns at the test above and neither logs nor opens the page again.
  const std::string address = std::exchange(mKikiAdURL, std::string());
  if (BackendManager::instance)
    BackendManager::instance->LogEvent(GameEvents::VisitKikiAdLink, EventBody{"VisitKikiAdLink", address});
  if (!AppPlatform::openAddress(address)) DialogBox::ShowToastMessage(loc(LKeys::OPENLINKFAILED), kLinkFailedToastTime);
  HideWindow(UIWindows::KikiAdsWindow, nullptr);
}

// A screen change asked for while another is still moving is dropped, and a
// login can answer before the splash has finished coming in.
void IntroScreenUIController::continueWhenSettled() {
  // Tries again every kSettleRetry seconds (0.1) for as long as a screen is moving, then continues
  // exactly once.
  if (Game::tweeningUI) {
    invoke("continueWhenSettled", kSettleRetry, [this] { continueWhenSettled(); });
    return;
  }
  ContinueToMainMenu();
}

void IntroScreenUIController::ShowLoginScreen() {
  DialogBox::HideLoadingScreen();
  listenForBackendSetup();
  ShowScreen(UIScreens::LoginScreen, nullptr, false);
  colourAvatarFrames(-1);
  // Exactly one of the two groups is visible: the languages until a default language has been
  // chosen, the login buttons from then on.
  const bool chooseLanguage = !PlayerPreference::defaultLangSelected();
  if (auto* languages = loginLanguageButtons.get()) languages->setActive(chooseLanguage);
  if (auto* buttons = loginButtons.get()) buttons->setActive(!chooseLanguage);
}

void IntroScreenUIController::ShowLoginButtons() {
  if (auto* languages = loginLanguageButtons.get()) languages->setActive(false);
  if (auto* buttons = loginButtons.get()) buttons->setActive(true);
}

// The second step of a first start: the choice is applied, then the language buttons give way to
// the login buttons on the same screen.
void IntroScreenUIController::ChangeLanguageOnLoginScreen(std::string_view langCode) {
  ChangeLanguage(langCode);
  ShowLoginButtons();
}

void IntroScreenUIController::LoginToFacebook() {
  if (!CheckIfConnectedToInternet(true, nullptr)) return;
  HideWindow(UIWindows::GuestLoginWindow, nullptr);
  ShowScreen(UIScreens::SplashScreen, nullptr, false);
  // Subscribed before Login is called, so that even an immediate answer finds its listener.
  listenForBackendSetup();
  if (BackendManager::instance) BackendManager::instance->Login(LoginType::Facebook);
}

// The gate for features that need the service. The connection is tested first, and when it is
// missing the login check does not run at all.
bool IntroScreenUIController::onlineFeatureAllowed() {
  return CheckIfConnectedToInternet(true, nullptr) && CheckIfLoggedInToCurrentSession(true, nullptr);
}

void IntroScreenUIController::ShowLeaderboardWindow() {
  if (!onlineFeatureAllowed()) return;
  ShowWindow(UIWindows::LeaderboardWindow, nullptr, false);
}

void IntroScreenUIController::ShowAchievementsWindow() {
  if (!onlineFeatureAllowed()) return;
  ShowWindow(UIWindows::AchievementsWindow, nullptr, false);
}

void IntroScreenUIController::ShowStoreWindow() {
  if (!onlineFeatureAllowed()) return;
  ShowWindow(UIWindows::StoreWindow, nullptr, false);
}

void IntroScreenUIController::ShowTitleNewsWindow() {
  if (!onlineFeatureAllowed()) return;
  // Also serves as the cancel action of the loading screen, so giving up the wait closes the news
  // window behind it.
  auto close = [this] { HideWindow(UIWindows::TitleNewsWindow, nullptr); };
  DialogBox::ShowLoadingScreen(loc(LKeys::FETCHINGNEWS), true, close);
  // Emptied before the window opens, so the previous news cannot be read as the current one while
  // the request is running.
  if (newsTitleLabel) newsTitleLabel->setText("");
  if (newsBodyLabel) newsBodyLabel->setText("");
  ShowWindow(UIWindows::TitleNewsWindow, nullptr, false);
  BackendManager* backend = BackendManager::instance;
  if (backend == nullptr) return;
  auto self = engine::refTo(*this);
  backend->FetchTitleNews([self](bool success, const std::string& title, const std::string& body) {
    IntroScreenUIController* live = self.get();
    if (live == nullptr) return;
    DialogBox::HideLoadingScreen();
    if (!success) {
      // The empty window stays behind the message and closes only when the message is dismissed.
      // The Ref is checked again because the scene may have gone in the meantime.
      DialogBox::Show(loc(LKeys::ALERT), loc(LKeys::NONEWS), loc(LKeys::OK), [self](bool, bool) {
        if (IntroScreenUIController* again = self.get()) again->HideWindow(UIWindows::TitleNewsWindow, nullptr);
      });
      return;
    }
    if (live->newsTitleLabel) live->newsTitleLabel->setText(title);
    if (live->newsBodyLabel) live->newsBodyLabel->setText(body);
  });
}

void IntroScreenUIController::onNewsItemClick(const engine::ui::Text& text) {
  // The lazy group stops at the first closing tag: with two links in the body it captures the
  // first address, where a greedy one would run on to the end of the second. The dot does not
  // match a line break, so an address split over two lines is not found. Being static, the pattern
  // is compiled once.
  static const std::regex link("<link=\"name\">(.*?)</link>");
  std::smatch match;
  // The match holds iterators into the searched string, so the body needs a name that lives until
  // the address has been copied out.
  const std::string& body = text.text();
  if (!std::regex_search(body, match, link)) return;
  const std::string address = match[1].str();
  if (!isDownloadableAddress(address)) return;
  if (!AppPlatform::openAddress(address)) DialogBox::ShowToastMessage(loc(LKeys::OPENLINKFAILED), kLinkFailedToastTime);
}

// The offline edition has no account to edit: its players see their statistics.
void IntroScreenUIController::ShowPlayerProfileWindow() {
  if (!onlineEdition()) {
    ShowStatisticsWindow();
    return;
  }
  if (!onlineFeatureAllowed()) return;
  // The profile is the statistics window with an update button, whose visibility is set here on
  // each online opening.
  ShowStatisticsWindow();
  // A social login takes its name and picture from the network.
  if (auto* update = profileUpdateButton.get()) update->setActive(PlayerPreference::loginType() != LoginType::Facebook);
}

void IntroScreenUIController::ShowUpdateProfileWindow() {
  if (!onlineFeatureAllowed()) return;
  // Remembered because a tap on an avatar is stored at once, before the player confirms; Cancel
  // needs this value to undo it.
  mAvatarIndexBeforeUpdate = PlayerPreference::avatarIndex();
  if (mAvatarIndexBeforeUpdate < 0) engine::log::warning("the profile has no avatar index");
  colourUpdateAvatarFrames(mAvatarIndexBeforeUpdate);
  if (updateNameField) updateNameField->setText(PlayerProfile::playerName());
  // The windows are chained through their callbacks: the profile goes out, then the update window
  // comes in, and only then does the name field take the focus.
  HideWindow(UIWindows::ProfileWindow, [this] {
    ShowWindow(
        UIWindows::UpdateProfileWindow,
        [this] {
          if (updateNameField) updateNameField->focus();
        },
        false);
  });
}

void IntroScreenUIController::CloseUpdateProfileWindow() {
  // Undoes the avatars tried out in the window. A negative index means there was no earlier avatar
  // to go back to, so nothing is restored.
  if (mAvatarIndexBeforeUpdate >= 0) applyAvatarIndex(mAvatarIndexBeforeUpdate);
  HideWindow(UIWindows::UpdateProfileWindow, [this] { ShowPlayerProfileWindow(); });
}

void IntroScreenUIController::SelectUpdateAvatar(int index) {
  // The longer of the two lists sets the limit. With 8 frames and 10 pictures, index 9 is accepted
  // and applied, though no frame lights up for it; with both lists empty every index is refused.
  if (index < 0 || size_t(index) >= std::max(updateAvatarFrames.size(), guestAvatarPictures.size())) return;
  colourUpdateAvatarFrames(index);
  applyAvatarIndex(index);
}

// Updates the device's setting and the backend object's copies, as a number and as text (3 and
// "3"), then redraws. The avatar is sent to the service only by SubmitUpdateUserName, so trying
// out avatars costs no request.
void IntroScreenUIController::applyAvatarIndex(int index) {
  PlayerPreference::setAvatarIndex(index);
  if (BackendManager* backend = BackendManager::instance) {
    backend->guestAvatarIndex = index;
    backend->profileURL = std::to_string(index);
  }
  refreshAvatar();
}

// An index outside the row, such as -1 for no avatar, leaves every frame in the deselected colour.
// Empty frame references are skipped.
void IntroScreenUIController::colourUpdateAvatarFrames(int selected) {
  for (size_t i = 0; i < updateAvatarFrames.size(); ++i)
    if (auto* frame = updateAvatarFrames[i].get())
      frame->setColor(int(i) == selected ? avatarSelectedColor : avatarDeselectedColor);
}

// The name is the account's only once the service has taken it: a refused
// name leaves the profile as it was and the window open with the reason.
void IntroScreenUIController::SubmitUpdateUserName() {
  if (!onlineFeatureAllowed()) return;
  BackendManager* backend = BackendManager::instance;
  if (backend == nullptr) return;
  const std::string name = cleanGuestName(updateNameField ? updateNameField->text() : std::string());
  if (PlayerPreference::avatarIndex() < 0) {
    DialogBox::Show(loc(LKeys::ALERT), loc(LKeys::CHOOSESUITABLEAVATAR), loc(LKeys::OK), nullptr);
    return;
  }
  if (!isLongEnoughGuestName(name)) {
    DialogBox::Show(loc(LKeys::ALERT), loc(LKeys::PLAYERNAMEERROR), loc(LKeys::OK), nullptr);
    return;
  }
  DialogBox::ShowLoadingScreen(loc(LKeys::PLEASEWAIT));
  auto self = engine::refTo(*this);
  // The name is captured by value because the answer may come long after this function has
  // returned.
  backend->UpdateUserTitleDisplayName(name, [self, name](const std::optional<BackendError>& failure) {
    IntroScreenUIController* live = self.get();
    if (live == nullptr) return;
    DialogBox::HideLoadingScreen();
    if (failure) {
      // Only the service's own refusal code is blamed on the name; any other failure gets the
      // general message, since another name would not help.
      const bool refused = failure->Error == kInvalidDisplayName;
      DialogBox::Show(loc(LKeys::ALERT), loc(refused ? LKeys::PLAYERNAMEERROR : LKeys::SOMETHINGWENTWRONG),
                      loc(LKeys::OK), nullptr);
      return;
    }
    PlayerPreference::setPlayerName(name);
    const int avatar = PlayerPreference::avatarIndex();
    // The avatar follows only after the name was accepted, so a refused submission sends neither.
    if (BackendManager* manager = BackendManager::instance) manager->UpdateUserAvatarURL(std::to_string(avatar));
    // The submitted avatar becomes the one Cancel returns to, so closing the window from now on
    // does not bring back the old picture.
    live->mAvatarIndexBeforeUpdate = avatar;
    live->refreshAvatar();
    if (live->updateNameField) live->updateNameField->setText(name);
    live->HideWindow(UIWindows::UpdateProfileWindow, [self] {
      if (IntroScreenUIController* again = self.get()) again->ShowPlayerProfileWindow();
    });
  });
}

void IntroScreenUIController::LinkFacebookAccount() {
  if (!onlineFeatureAllowed()) return;
  if (BackendManager::instance) BackendManager::instance->LinkFacebookToGuestAccount();
}

void IntroScreenUIController::LogOutFromBackend() {
  DialogBox::Show(
      loc(LKeys::ALERT), loc(LKeys::AREYOUSURETOLOGOUT), loc(LKeys::LOGOUT), loc(LKeys::CANCEL),
      [this](bool logout, bool didCancel) {
        // Nothing changes until the player confirms: the session, the login flag and the typed
        // name are all left alone on a cancel.
        if (!logout || didCancel) return;
        // The session ends on the service too, so the next start asks again.
        if (BackendManager* backend = BackendManager::instance) backend->LogOut();
        PlayerPreference::setIsLoggedIn(false);
        if (guestNameField) guestNameField->setText("");
        HideAllWindows(true);
        // Needed in this order: ShowLoginScreen may bring up the language choice, and
        // ShowLoginButtons then replaces it, so after a logout the login buttons are always the
        // ones on show.
        ShowLoginScreen();
        ShowLoginButtons();
      },
      false, false, false);
}

void IntroScreenUIController::RequestRank() {
  BackendManager* backend = BackendManager::instance;
  IntroSceneEx* ex = sceneEx.get();
  if (!onlineEdition() || backend == nullptr || ex == nullptr) return;
  // The callback holds the label itself rather than the controller, and finds it null if the scene
  // went away before the answer.
  engine::Ref<engine::ui::Text> label = ex->rankLabel;
  backend->GetLeaderboardAroundCurrentUser(
      "HighScoreLeaderboard", 1, [label](bool success, const std::vector<LeaderboardEntry>& entries) {
        engine::ui::Text* text = label.get();
        // On failure or an empty answer the label keeps whatever it showed before.
        if (text == nullptr || !success || entries.empty()) return;
        // Around the player, one entry: the player's own. Without a score yet the
        // player is on no board, whatever place the service gives.
        const LeaderboardEntry& own = entries.front();
        // Positions count from zero, so position 0 with a score of 50 reads "#1", while a score of
        // 0 reads "-" at any position.
        text->setText(own.StatValue > 0 ? std::string("#").append(std::to_string(own.Position + 1)) : "-");
      });
}

}  // namespace game::frontend
