/*
 * Runs the intro scene from start-up to the main menu. InitApp() shows the splash screen, and
 * CloseSplashScreen() then chooses between the guest window, the login screen, a backend login and
 * ContinueToMainMenu(), according to edition, network and stored login. While the component is
 * enabled, event subscriptions keep the coins, level, name and picture up to date. The back key,
 * settings, windows, web pages and rating prompt build on the screen and window calls of the base
 * class. Player choices are written to PlayerPreference, which later decisions read back.
 */
#include "frontend/intro/IntroScreenUIController.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "engine/core/Node.h"
#include "engine/core/Tweens.h"
#include "frontend/config/GameSkins.h"
#include "frontend/intro/AppPlatform.h"
#include "frontend/intro/GuestName.h"
#include "frontend/intro/IntroSceneEx.h"
#include "frontend/intro/MenuRules.h"
#include "frontend/ui/DialogBox.h"
#include "frontend/ui/UILocalizedText.h"
#include "frontend/ui/UISound.h"
#include "localization/Language.h"
#include "localization/LocalizationTable.h"
#include "services/AdsManager.h"
#include "services/BackendManager.h"
#include "services/Currency.h"
#include "services/FacebookManager.h"
#include "services/Game.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"
#include "services/ServiceHooks.h"

namespace game::frontend {

using localization::LKeys;

namespace {

std::string loc(LKeys key) { return Game::GetLocTxt(key); }

const config::GameData& gameData() { return config::GameSkinData::gameSkin().currentGameData(); }

bool offlineEdition() { return ServiceHooks::get().gameMode() == GameMode::Offline; }

void logEvent(GameEvents event, EventBody body) {
  if (BackendManager::instance) BackendManager::instance->LogEvent(event, body);
}

// Opens a page in the browser; when it cannot be opened (no browser, no
// opener, a refused address) the player is told instead of tapping in vain.
void openPage(const std::string& address) {
  if (AppPlatform::openAddress(address)) return;
  DialogBox::ShowToastMessage(loc(LKeys::OPENLINKFAILED), IntroScreenUIController::kLinkFailedToastTime);
}

}  // namespace

// Puts the state that belongs to one run back to its start, so the rating prompt may appear again
// and no notification check is left set.
void IntroScreenUIController::resetRunState() {
  didShowRateUsDialog = false;
  checkForNotificationTap = nullptr;
}

// --- start ------------------------------------------------------------------------

void IntroScreenUIController::InitApp() {
  UIController::InitApp();
  // The stored language is applied first, so that the screens shown below already use it.
  applyStoredLanguage();
  if (versionLabel) versionLabel->setText("V " + applicationVersion);
  if (!offlineEdition()) installLoginUi();
  // A login made earlier in this run means the player has been through the start already, so the
  // splash screen and the login are skipped.
  if (ServiceHooks::get().backendLoggedInThisRun()) {
    ContinueToMainMenu();
    return;
  }
  ShowScreen(UIScreens::SplashScreen, nullptr, false);
  invoke("CloseSplashScreen", splashScreenDisplayDuration, [this] { CloseSplashScreen(); });
}

void IntroScreenUIController::applyStoredLanguage() {
  if (!PlayerPreference::defaultLangSelected()) return;
  // A stored code that names no known language gives an empty result, and the current language
  // stays.
  const auto language = localization::languageFromCode(PlayerPreference::defaultSelectedLangCode());
  if (language && *language != Game::localizationTable().currentLanguage())
    Game::localizationTable().setLanguage(*language);
}

// Picks the next step when the splash time is over. Offline edition: the guest window or, once
// logged in, the menu. Online edition without a network: the menu for a known player, otherwise
// the connection check with quitting as its callback. With a network: a stored login is repeated
// and the menu waits for the backend, while a new player gets the login screen.
void IntroScreenUIController::CloseSplashScreen() {
  if (offlineEdition()) {
    if (!PlayerPreference::isLoggedIn()) {
      ShowGuestLoginWindow();
      return;
    }
    ContinueToMainMenu();
    return;
  }
  if (!Game::isConnectedToInternet()) {
    // A player who logged in before plays on with what the device keeps.
    if (!PlayerPreference::isLoggedIn()) {
      CheckIfConnectedToInternet(true, [] { AppPlatform::quitApplication(); });
      return;
    }
    ContinueToMainMenu();
    return;
  }
  listenForBackendSetup();
  // No new login is started in this case, so there is no completion to wait for and the handler is
  // called directly.
  if (ServiceHooks::get().backendLoggedInThisRun()) {
    OnBackendSetupComplete(true);
    return;
  }
  if (PlayerPreference::isLoggedIn()) {
    if (BackendManager::instance) BackendManager::instance->Login(PlayerPreference::loginType());
    return;
  }
  ShowLoginScreen();
}

// --- the guest ----------------------------------------------------------------------

void IntroScreenUIController::ShowGuestLoginWindow() {
  // An offline game never asks for the network to let a guest in.
  if (!offlineEdition() && !CheckIfConnectedToInternet(true, [] { AppPlatform::quitApplication(); })) return;
  // The ring marks the avatar the login would send: online, none until the player picks one.
  const BackendManager* backend = BackendManager::instance;
  colourAvatarFrames(!offlineEdition() && backend ? backend->guestAvatarIndex : PlayerPreference::avatarIndex());
  ShowWindow(
      UIWindows::GuestLoginWindow,
      [this] {
        if (guestNameField) guestNameField->focus();
      },
      false);
}

void IntroScreenUIController::SubmitUserName() {
  if (!offlineEdition() && !CheckIfConnectedToInternet(true, nullptr)) return;
  // Cleaning comes before the length test, which expects a cleaned name: "A - b" becomes "A", two
  // spaces and "b", and is refused because only its two letters count.
  const std::string name = cleanGuestName(guestNameField ? guestNameField->text() : std::string());
  // A negative index means that no avatar has been picked yet.
  if (!offlineEdition() && BackendManager::instance && BackendManager::instance->guestAvatarIndex < 0) {
    DialogBox::Show(loc(LKeys::ALERT), loc(LKeys::CHOOSESUITABLEAVATAR), loc(LKeys::OK), nullptr);
    return;
  }
  if (!isLongEnoughGuestName(name)) {
    DialogBox::Show(loc(LKeys::ALERT), loc(LKeys::PLAYERNAMEERROR), loc(LKeys::OK), nullptr);
    return;
  }
  // The name and the login flag are stored before the window closes, because the offline callback
  // below leads straight to the menu, which reads the name.
  PlayerProfile::setPlayerName(name);
  PlayerPreference::setPlayerName(name);
  PlayerPreference::setIsLoggedIn(true);
  if (guestNameField) guestNameField->setText(name);
  if (offlineEdition()) {
    HideWindow(UIWindows::GuestLoginWindow, [this] { ContinueToMainMenu(); });
    return;
  }
  // The online edition logs the guest in on the splash screen.
  HideWindow(UIWindows::GuestLoginWindow, [this] {
    ShowScreen(UIScreens::SplashScreen, nullptr, false);
    // The listener is in place before Login, so a setup that completes at once is not missed.
    listenForBackendSetup();
    if (BackendManager::instance) BackendManager::instance->Login(LoginType::Guest);
  });
}

void IntroScreenUIController::onGuestNameRefused(engine::ui::InputField::Refusal why) {
  std::string message = loc(LKeys::NAMECHARACTERS);
  if (why == engine::ui::InputField::Refusal::TooLong) {
    message = loc(LKeys::NAMETOOLONG);
    const size_t at = message.find("{0}");
    // A translation without the {0} placeholder is shown as it stands; otherwise its three
    // characters give way to the limit, 16.
    if (at != std::string::npos) message.replace(at, 3, std::to_string(kMaxGuestNameLength));
  }
  DialogBox::ShowToastMessage(message, kNameRefusedToastTime);
}

void IntroScreenUIController::SelectAvatar(int index) {
  // The larger count is the bound, so with 15 pictures and no frames index 14 is still accepted;
  // colourAvatarFrames and refreshAvatar each keep to the size of their own list.
  if (index < 0 || size_t(index) >= std::max(guestAvatarFrames.size(), guestAvatarPictures.size())) return;
  colourAvatarFrames(index);
  if (BackendManager::instance) BackendManager::instance->guestAvatarIndex = index;
  PlayerPreference::setAvatarIndex(index);
  refreshAvatar();
}

void IntroScreenUIController::colourAvatarFrames(int selected) {
  for (size_t i = 0; i < guestAvatarFrames.size(); ++i)
    if (auto* frame = guestAvatarFrames[i].get())
      frame->setColor(int(i) == selected ? avatarSelectedColor : avatarDeselectedColor);
}

void IntroScreenUIController::refreshAvatar() {
  if (!avatarImage) return;
  // Each refresh takes a new number. A download that ends after a later refresh finds a different
  // number and is dropped, so a slow old picture cannot cover a newer choice.
  const std::uint64_t request = ++mAvatarRequest;
  // A player of the social login shows the network's picture once it is here.
  const BackendManager* backend = BackendManager::instance;
  if (PlayerPreference::loginType() == LoginType::Facebook && backend && fetchPicture &&
      isDownloadableAddress(backend->profileURL)) {
    // The download may outlast the component, so the callback goes through a reference it can test
    // rather than a bare this.
    auto self = engine::refTo(*this);
    fetchPicture(backend->profileURL, [self, request](engine::render::TexturePtr picture) {
      IntroScreenUIController* ui = self.get();
      if (!ui || !picture || ui->mAvatarRequest != request || !ui->avatarImage) return;
      ui->avatarImage->setTexture(picture);
      if (ui->profileAvatarImage) ui->profileAvatarImage->setSprite(ui->avatarImage->sprite());
    });
    return;
  }
  // An index out of range or an empty picture slot leaves the image as it is.
  const int index = PlayerPreference::avatarIndex();
  if (index >= 0 && size_t(index) < guestAvatarPictures.size() && guestAvatarPictures[size_t(index)])
    avatarImage->setTexture(guestAvatarPictures[size_t(index)]);
}

// --- the main menu ------------------------------------------------------------------

void IntroScreenUIController::ContinueToMainMenu() {
  DialogBox::HideLoadingScreen();
  refreshAvatar();
  ShowScreen(
      UIScreens::MainMenuScreen, [this] { onMainMenuShown(); }, false);
  const bool offline = offlineEdition();
  for (auto& button : onlineEditionButtons)
    if (auto* node = button.get()) node->setActive(!offline);
  if (showAccountLink) showAccountLink(PlayerPreference::loginType() != LoginType::Facebook);
  if (nameLabel) engine::ui::setTextEllipsized(*nameLabel, menuNameShown(PlayerProfile::playerName()));
  // A count still running would overwrite the balance written next, so it is stopped first.
  tweens().cancel(coinsLabel.get());
  if (coinsLabel) coinsLabel->setText(std::to_string(PlayerProfile::totalCoins()));
  if (AdsManager::instance) AdsManager::instance->StartAdManager();
  refreshLevel(false);
  if (auto* ex = sceneEx.get()) {
    ex->refreshBetLabels();
    ex->updatePlayerStats();
  }
}

void IntroScreenUIController::onMainMenuShown() {
  if (checkForNotificationTap) checkForNotificationTap();
  // The rating prompt is scheduled from the menu's shown callback, so its delay counts from the
  // moment the menu is up.
  invoke("Rate", kRatePromptDelay, [this] { Rate(); });
}

// Reads the number back from the label, so during a running count it gives the figure on screen,
// not the balance. std::stoi throws on text that does not begin with a number or is out of range,
// and such text counts as 0.
int IntroScreenUIController::coinsShown() const {
  if (!coinsLabel) return 0;
  try {
    return std::stoi(coinsLabel->text());
  } catch (...) {
    return 0;
  }
}

void IntroScreenUIController::onCoinsUpdated(int oldBalance, int newBalance) {
  engine::ui::Text* label = coinsLabel.get();
  if (label == nullptr) return;
  // A new change replaces the count in progress, which would otherwise go on writing to the same
  // label.
  tweens().cancel(label);
  auto& count = tweens().to<float>(
      label, label->lifeToken(), [oldBalance] { return float(oldBalance); },
      [label](const float& v) { label->setText(std::to_string(int(std::lround(v)))); }, float(newBalance),
      kCoinCountTime);
  // The count starts from the old balance even if the label shows something else: going from 100
  // to 250 it passes through values between them, rounded to whole coins.
  count.startFrom(float(oldBalance));
  count.setDelay(0.1f).setEase(engine::Ease::OutCubic);
  engine::Node* icon = coinIcon.get();
  // A pulse already running is left alone, so quick successive changes give one pulse rather than
  // overlapping ones.
  if (oldBalance == newBalance || icon == nullptr || tweens().isTweening(icon)) return;
  // The coin swells for a gain and shrinks for a loss, then settles.
  const float peak = newBalance > oldBalance ? 1.35f : 0.7f;
  tweens().scale(*icon, {peak, peak, 1.0f}, 0.2f).setEase(engine::Ease::OutCubic).onComplete([this, icon] {
    tweens().scale(*icon, {1.0f, 1.0f, 1.0f}, 0.3f).setEase(engine::Ease::OutCubic);
  });
}

void IntroScreenUIController::onXPModified() { refreshLevel(true); }

void IntroScreenUIController::refreshLevel(bool animate) {
  bool levelledUp = false;
  // The callback has to run before GetPlayerLevel returns: it writes to a local variable, and the
  // level and XP values are read right after the call.
  Game::GetPlayerLevel([&levelledUp](int, float, bool didLevelup) { levelledUp = didLevelup; });
  if (levelLabel) levelLabel->setText(std::to_string(Game::curLevel));
  if (levelledUp)
    for (const char* achievement : {"completelevel2", "completelevel5", "completelevel10"})
      ServiceHooks::get().incrementAchievement(achievement, 1);
  engine::Node* bar = levelBarFill.get();
  if (bar == nullptr) return;
  // The value becomes the bar's horizontal scale, so it is held between 0 and 1 to keep the fill
  // from turning negative or passing full width.
  const float to = std::clamp(Game::normalizedXP, 0.0f, 1.0f);
  tweens().cancel(bar);
  if (!animate) {
    bar->setLocalScale({to, 1.0f, 1.0f});
    return;
  }
  const float from = bar->localScale().x;
  // A level-up can make the fill drop, say from 0.9 to 0.2; that takes 0.1 s, while a rise takes a
  // full second.
  tweens().scale(*bar, {to, 1.0f, 1.0f}, to < from ? 0.1f : 1.0f).setDelay(0.5f).setEase(engine::Ease::InCubic);
}

void IntroScreenUIController::onEnable() {
  UIController::onEnable();
  auto coins = [this](int oldBalance, int newBalance) { onCoinsUpdated(oldBalance, newBalance); };
  mCoinsToken = Currency::OnPlayerCoinsUpdatedEvent.subscribe(coins);
  mOfflineCoinsToken = PlayerPreference::OnPlayerOfflineCoinsUpdatedEvent.subscribe(coins);
  mXpToken = PlayerProfile::onPlayerXPModifiedEvent.subscribe([this](int) { onXPModified(); });
  mNameToken = PlayerProfile::onPlayerNameUpdatedEvent.subscribe([this](const std::string& name) {
    if (!nameLabel) return;
    std::string shown = firstCharacters(name, kMenuNameLength);
    // Both sizes are in bytes, so a difference means that characters were cut: "Christopher"
    // becomes "Christop" plus the ellipsis, and a name of eight characters stays whole.
    if (shown.size() < name.size()) shown += "\u2026";
    engine::ui::setTextEllipsized(*nameLabel, shown);
  });
  // The network's profile has named the player's picture.
  mPictureToken =
      PlayerProfile::onPlayerFBImageUpdatedEvent.subscribe([this](const ProfileImage&) { refreshAvatar(); });
  mLoginToken =
      BackendManager::onLoginEvent.subscribe([this](bool success, LoginType, bool, const std::optional<BackendError>&) {
        // A failed login brings up the login screen just for a player with no stored login; others
        // stay where they are.
        if (!success && !PlayerPreference::isLoggedIn()) ShowLoginScreen();
      });
}

void IntroScreenUIController::onDisable() {
  Currency::OnPlayerCoinsUpdatedEvent.unsubscribe(mCoinsToken);
  PlayerPreference::OnPlayerOfflineCoinsUpdatedEvent.unsubscribe(mOfflineCoinsToken);
  PlayerProfile::onPlayerXPModifiedEvent.unsubscribe(mXpToken);
  PlayerProfile::onPlayerNameUpdatedEvent.unsubscribe(mNameToken);
  PlayerProfile::onPlayerFBImageUpdatedEvent.unsubscribe(mPictureToken);
  BackendManager::onLoginEvent.unsubscribe(mLoginToken);
  // The setup subscription is made on demand, not in onEnable, so its token is used only while
  // this flag is set.
  if (mListeningForSetup) BackendManager::onBackendSetupCompleteEvent.unsubscribe(mSetupToken);
  mListeningForSetup = false;
  UIController::onDisable();
}

// Delayed calls such as CloseSplashScreen and Rate capture this, so none may still be pending once
// the component is gone.
void IntroScreenUIController::onDestroy() { cancelInvoke(); }

// --- the back key -------------------------------------------------------------------

void IntroScreenUIController::HandleBack() {
  // The order of the tests sets the priority: a transition or loading screen swallows the key,
  // then an open dialog takes it, and only then do screens and windows see it.
  if (Game::tweeningUI || DialogBox::showingLoadingScreen()) return;
  if (DialogBox::showingDialog()) {
    DialogBox::CloseDialogWithCancelCallback();
    return;
  }
  const UIScreen* screen = UIScreen::activeScreen.get();
  // With no active screen the key is treated as on the splash screen, where it does nothing.
  const UIScreens current = screen ? screen->screenName : UIScreens::SplashScreen;
  if (current == UIScreens::SplashScreen) return;
  const bool windowOpen = IsAnyWindowOpen();
  if ((current == UIScreens::LoginScreen || current == UIScreens::MainMenuScreen) && !windowOpen) {
    invoke("ShowExitAd", kExitAdDelay, [] {
      if (AdsManager::instance) AdsManager::instance->ShowAndroidExitInterstitial();
    });
    DialogBox::Show(
        loc(LKeys::QUIT), loc(LKeys::QUITCONFIRMATION), loc(LKeys::QUIT), loc(LKeys::CANCEL),
        [](bool quit, bool) {
          if (quit) AppPlatform::quitApplication();
        },
        false, false, false);
    return;
  }
  // This relies on the order of UIScreens: with no window open, the settings screen and those
  // after it go back to the screen one value lower.
  if (int(current) >= int(UIScreens::SettingsScreen) && !windowOpen) {
    ShowScreen(UIScreens(int(current) - 1), nullptr, false);
    return;
  }
  // Backing out of the profile's editing is its Cancel: the old avatar comes back.
  if (const UIWindow* up = UIWindow::activeWindow.get();
      up && up->IsActive() && up->windowName == UIWindows::UpdateProfileWindow) {
    CloseUpdateProfileWindow();
    return;
  }
  HideAllWindows(false);
}

// --- settings -----------------------------------------------------------------------

void IntroScreenUIController::ShowSettingsScreen() {
  ShowScreen(UIScreens::SettingsScreen, nullptr, false);
  colourLanguageButtons();
  if (musicTickMark) musicTickMark->setIsOn(PlayerPreference::isMusicEnabled(), false);
  if (sfxTickMark) sfxTickMark->setIsOn(PlayerPreference::isSFXEnabled(), false);
  if (expertTickMark) expertTickMark->setIsOn(PlayerPreference::computerLevel() == rules::ComputerLevel::Expert, false);
}

void IntroScreenUIController::ToggleExpert() {
  // A level other than Expert turns into Expert, and Expert turns into Classic, so the switch has
  // two positions whatever was stored.
  const bool expert = PlayerPreference::computerLevel() != rules::ComputerLevel::Expert;
  PlayerPreference::setComputerLevel(expert ? rules::ComputerLevel::Expert : rules::ComputerLevel::Classic);
  if (expertTickMark) expertTickMark->setIsOn(expert, false);
}

void IntroScreenUIController::ToggleMusic() {
  if (auto* sound = audio::SoundManager::instance)
    sound->ToggleMusic();
  else
    PlayerPreference::setIsMusicEnabled(!PlayerPreference::isMusicEnabled());
  // The tick is read back from the preference instead of being flipped, so it shows the stored
  // setting whichever branch ran.
  if (musicTickMark) musicTickMark->setIsOn(PlayerPreference::isMusicEnabled(), false);
}

void IntroScreenUIController::ToggleSFX() {
  if (auto* sound = audio::SoundManager::instance)
    sound->ToggleFX();
  else
    PlayerPreference::setIsSFXEnabled(!PlayerPreference::isSFXEnabled());
  if (sfxTickMark) sfxTickMark->setIsOn(PlayerPreference::isSFXEnabled(), false);
}

void IntroScreenUIController::ChangeLanguage(std::string_view langCode) {
  const auto language = localization::languageFromCode(langCode);
  // An unknown code is ignored before anything is changed or logged.
  if (!language) return;
  localization::changeLanguage(*language);
  logEvent(GameEvents::ChangeLanguage, {"ChangeLanguage", std::string(langCode)});
  colourLanguageButtons();
}

void IntroScreenUIController::colourLanguageButtons() {
  const std::string_view current = localization::languageCode(Game::localizationTable().currentLanguage());
  for (size_t i = 0; i < settingsLanguageButtons.size(); ++i) {
    // Buttons, names and codes are matched by position, so the scene's two lists must follow the
    // order of kLanguageButtonCodes and may not be longer than it.
    const bool chosen = kLanguageButtonCodes[i] == current;
    if (auto* button = settingsLanguageButtons[i].get())
      button->setColor(chosen ? languageSelectedColor : languageDeselectedColor);
    if (auto* name = settingsLanguageNames[i].get())
      name->setColor(chosen ? languageSelectedTextColor : languageDeselectedTextColor);
  }
}

// --- windows ------------------------------------------------------------------------

void IntroScreenUIController::ShowGameRulesWindow() { ShowWindow(UIWindows::GameRulesWindow, nullptr, false); }
void IntroScreenUIController::ShowHowToPlayWindow() { ShowWindow(UIWindows::HowToPlayWindow, nullptr, false); }

void IntroScreenUIController::ShowStatisticsWindow() {
  if (auto* ex = sceneEx.get()) ex->updatePlayerStats();
  RequestRank();
  fillProfileHeader();
  // Editing the profile belongs to a logged-in guest of the online edition.
  if (auto* update = profileUpdateButton.get()) update->setActive(false);
  ShowWindow(UIWindows::ProfileWindow, nullptr, false);
}

void IntroScreenUIController::fillProfileHeader() {
  // The profile reuses the menu's sprite, so it shows the same picture without fetching or
  // choosing it again.
  if (profileAvatarImage && avatarImage) profileAvatarImage->setSprite(avatarImage->sprite());
  if (profileNameLabel) engine::ui::setTextEllipsized(*profileNameLabel, PlayerProfile::playerName());
  if (profileCoinsLabel) profileCoinsLabel->setText(std::to_string(PlayerProfile::totalCoins()));
  if (profileGamesLabel) profileGamesLabel->setText(std::to_string(PlayerProfile::gamesPlayed()));
  if (profileLevelLabel)
    profileLevelLabel->setText(loc(LKeys::LEVEL).append(": ").append(std::to_string(Game::curLevel)));
}

void IntroScreenUIController::ShowFreeRewardWindow() {
  playUISound(AudioClips::ButtonTap);
  ShowWindow(UIWindows::DailyRewardWindow, nullptr, false);
}

void IntroScreenUIController::CloseWindow() {
  // activeWindow may refer to a window that is no longer active, so both the reference and its
  // state are tested; with nothing open the call does nothing.
  if (const UIWindow* up = UIWindow::activeWindow.get(); up && up->IsActive()) HideWindow(up->windowName, nullptr);
}

// --- pages --------------------------------------------------------------------------

void IntroScreenUIController::ShowTermsOfUse() {
  if (!CheckIfConnectedToInternet(true, nullptr)) return;
  openPage(gameData().privacyPolicyURL);
}

void IntroScreenUIController::ShowFacebookPage() {
  if (Game::isConnectedToInternet())
    openPage(gameData().facebookPageURL);
  else
    DialogBox::ShowToastMessage(loc(LKeys::OPENLINKFAILED), kLinkFailedToastTime);
  ServiceHooks::get().incrementAchievement("likefacebookpage", 1);
}

void IntroScreenUIController::ShowMoreGamesWindow() {
  if (!CheckIfConnectedToInternet(true, nullptr)) return;
  openPage(developerPageAddress(gameData()));
}

// --- rating -------------------------------------------------------------------------

void IntroScreenUIController::Rate() {
  if (!shouldAskForRating(PlayerPreference::launchCount(), Game::isConnectedToInternet(), PlayerPreference::didRate(),
                          didShowRateUsDialog))
    return;
  // Set before the dialog opens, so the prompt comes at most once until resetRunState() clears the
  // flag, whatever the answer.
  didShowRateUsDialog = true;
  DialogBox::Show(
      gameData().gameTitle, loc(LKeys::RATEUSREQUEST), loc(LKeys::RATENOW), loc(LKeys::LATER),
      [this](bool rateNow, bool) {
        // Both answers are logged, "later" as false, before the store page is opened.
        logEvent(GameEvents::RateUs, {"RateUs", rateNow});
        if (rateNow) RateNow();
      },
      false, false, false);
}

void IntroScreenUIController::RateNow() {
  // Without a network the method ends before didRate is stored, so the player can be asked again
  // in a later run.
  if (!CheckIfConnectedToInternet(true, nullptr)) return;
  PlayerPreference::setDidRate(true);
  openPage(storePageAddress(gameData()));
  ServiceHooks::get().incrementAchievement("rateus", 1);
}

}  // namespace game::frontend
