#pragma once
// The intro scene's screen controller: the splash, the guest's name and
// avatar, the main menu with its live coins, level and name, the settings
// screen with music, sound and the six languages, the help windows, the
// rating prompt, the page links and the back key. The scene builder fills
// the widget references; the mode, stake and statistics parts live in
// IntroSceneEx beside it.
//
// In the offline edition nothing here needs the network to reach the main
// menu: the guest window and the name submission work without it.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "frontend/ui/UIController.h"

namespace game::frontend {

class IntroSceneEx;

class IntroScreenUIController : public UIController {
 public:
  // The language buttons of the settings screen, in their order on screen.
  static constexpr std::array<std::string_view, 6> kLanguageButtonCodes = {"en", "fr", "it", "de", "pt", "es"};
  static constexpr double kRatePromptDelay = 3.0;
  static constexpr double kExitAdDelay = 0.7;
  static constexpr float kCoinCountTime = 1.0f;
  static constexpr double kSettleRetry = 0.1;
  // After the backend set-up, before the cross-promotion check.
  static constexpr double kKikiAdDelay = 1.0;
  // How long the toast saying a page did not open stays up.
  static constexpr float kLinkFailedToastTime = 2.5f;
  // How long the toast saying why a typed character was refused stays up.
  static constexpr float kNameRefusedToastTime = 2.5f;

  // Asked once per run, whatever scenes come and go.
  static inline bool didShowRateUsDialog = false;
  // Runs when the main menu has come in: the check whether the application
  // was opened from a local notification. Set by the notification handler.
  static inline std::function<void()> checkForNotificationTap;
  static void resetRunState();

  // --- scene settings
  float splashScreenDisplayDuration = 2.0f;
  std::string applicationVersion;
  engine::Ref<IntroSceneEx> sceneEx;

  // --- main menu
  engine::Ref<engine::ui::Text> versionLabel, nameLabel, coinsLabel, levelLabel;
  // Scaled along x by the progress inside the level; its pivot is its left edge.
  engine::Ref<engine::Node> levelBarFill;
  engine::Ref<engine::ui::Image> avatarImage;
  engine::Ref<engine::Node> coinIcon;
  // Shown only in the online edition (share, achievements, store, profile, leaderboard).
  std::vector<engine::Ref<engine::Node>> onlineEditionButtons;
  // Shows or hides the account shelf's link button, closing the gap it leaves
  // (a social login has nothing left to link).
  std::function<void(bool canLink)> showAccountLink;

  // --- guest login window
  engine::Ref<engine::ui::InputField> guestNameField;
  std::vector<engine::Ref<engine::ui::Image>> guestAvatarFrames;  // by avatar index
  std::vector<engine::render::TexturePtr> guestAvatarPictures;    // by avatar index
  engine::Color avatarSelectedColor{1.0f, 0.8f, 0.3f, 1.0f};
  engine::Color avatarDeselectedColor{1.0f, 1.0f, 1.0f, 0.15f};

  // --- online edition: splash status, login screen
  engine::Ref<engine::ui::Text> splashStatusLabel;
  // The login screen's six language buttons (first start) and its login buttons.
  engine::Ref<engine::Node> loginLanguageButtons, loginButtons;
  // The profile window: its update button (hidden for a social login) and labels.
  engine::Ref<engine::Node> profileUpdateButton;
  engine::Ref<engine::ui::Text> profileNameLabel, profileCoinsLabel, profileGamesLabel, profileLevelLabel;
  engine::Ref<engine::ui::Image> profileAvatarImage;
  // The update-profile window: the name field and its own row of avatars.
  engine::Ref<engine::ui::InputField> updateNameField;
  std::vector<engine::Ref<engine::ui::Image>> updateAvatarFrames;  // by avatar index
  // The cross-promotion banner window: its picture, and the address of its check-out button.
  engine::Ref<engine::ui::Image> kikiAdImage;
  // The news window's title and body (the body may hold <link="name">ADDRESS</link>).
  engine::Ref<engine::ui::Text> newsTitleLabel, newsBodyLabel;
  // Pictures from addresses (leaderboard rows, the cross-promotion banner),
  // and the social network's picture address of a player's id.
  std::function<void(const std::string& url, std::function<void(engine::render::TexturePtr)>)> fetchPicture;
  std::function<std::string(const std::string& socialId)> socialPictureURL;

  // --- settings screen
  engine::Ref<engine::ui::Toggle> musicTickMark, sfxTickMark, expertTickMark;
  std::array<engine::Ref<engine::ui::Image>, 6> settingsLanguageButtons;
  std::array<engine::Ref<engine::ui::Text>, 6> settingsLanguageNames;  // dark on the chosen one's gold
  engine::Color languageSelectedColor{0.95f, 0.7f, 0.24f, 1.0f};
  engine::Color languageDeselectedColor{1.0f, 1.0f, 1.0f, 0.12f};
  engine::Color languageSelectedTextColor{0.12f, 0.11f, 0.10f, 1.0f};
  engine::Color languageDeselectedTextColor{0.99f, 0.97f, 0.90f, 1.0f};

  // --- operations bound to controls
  void InitApp() override;
  void HandleBack() override;
  void CloseSplashScreen();
  void ShowGuestLoginWindow();
  void SubmitUserName();
  // The name field refused what was typed: too long, or a character a name cannot hold.
  void onGuestNameRefused(engine::ui::InputField::Refusal why);
  void SelectAvatar(int index);
  void ContinueToMainMenu();
  // Online edition.
  void ShowLoginScreen();
  void ShowLoginButtons();
  void ChangeLanguageOnLoginScreen(std::string_view langCode);
  void LoginToFacebook();
  void OnBackendSetupComplete(bool success);
  void ShowLeaderboardWindow();
  void ShowAchievementsWindow();
  // The coins and the free ways to more; this edition sells nothing.
  void ShowStoreWindow();
  void ShowTitleNewsWindow();
  // A tap on the news text opens the address of its first link named "name".
  void onNewsItemClick(const engine::ui::Text& text);
  void ShowPlayerProfileWindow();
  // Editing the guest's display name and avatar; the backend has the last word on the name.
  void ShowUpdateProfileWindow();
  void CloseUpdateProfileWindow();
  void SubmitUpdateUserName();
  void SelectUpdateAvatar(int index);
  // The cross-promotion banner from the title data "crosspromotiondata", on
  // every seventh launch while online.
  void CheckForKikiAds();
  void OnKikiAdCheckOut();
  void LinkFacebookAccount();
  void LogOutFromBackend();
  // The statistics window's rank on the all-time leaderboard, "#" and the place.
  void RequestRank();
  void ShowSettingsScreen();
  void ToggleMusic();
  void ToggleSFX();
  // The computer opponent between the classic and the expert player.
  void ToggleExpert();
  void ChangeLanguage(std::string_view langCode);
  void ShowGameRulesWindow();
  void ShowHowToPlayWindow();
  void ShowStatisticsWindow();
  void ShowFreeRewardWindow();
  void CloseWindow();
  void ShowTermsOfUse();
  void ShowFacebookPage();
  void ShowMoreGamesWindow();
  void Rate();
  void RateNow();

  // The coin balance the label shows now (it counts towards the balance).
  int coinsShown() const;

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void onMainMenuShown();
  void onCoinsUpdated(int oldBalance, int newBalance);
  void onXPModified();
  void refreshLevel(bool animate);
  void refreshAvatar();
  void colourLanguageButtons();
  void colourAvatarFrames(int selected);
  void colourUpdateAvatarFrames(int selected);
  // The profile window's picture, name, coins and level.
  void fillProfileHeader();
  void applyAvatarIndex(int index);
  void applyStoredLanguage();
  bool onlineFeatureAllowed();
  void installLoginUi();
  void listenForBackendSetup();
  void continueWhenSettled();

  engine::EventToken mSetupToken, mLoginToken;
  bool mListeningForSetup = false;
  // The avatar the update window opened with; Cancel goes back to it.
  int mAvatarIndexBeforeUpdate = -1;
  std::string mKikiAdURL;

  engine::EventToken mCoinsToken, mOfflineCoinsToken, mXpToken, mNameToken, mPictureToken;
  // Pictures of an earlier request are dropped.
  std::uint64_t mAvatarRequest = 0;
};

}  // namespace game::frontend
