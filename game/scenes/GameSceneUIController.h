#pragma once
// The game screen's HUD: coins, pot with its chips, both totals and the
// round; the pause screen with the music and sound switches; quitting; the
// back key; the result panel's new-game button; the game-rules and the
// how-to-play windows. One screen and at most one window show at a time.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "scenes/UIGameOverPanel.h"

namespace scenes {

enum class UIScreens { None = 0, PauseScreen = 4, GameplayScreen = 5, GameOverScreen = 6 };
enum class UIWindows { None = 0, FriendsWindow = 7, HowToPlayWindow = 8, GameRulesWindow = 10, ChatWindow = 12 };

class GameSceneUIController : public engine::Component {
 public:
  // --- widgets, filled by the HUD builder
  engine::ui::Text* gamePlayScreenCoinsLabel = nullptr;
  engine::Node* pingLabel = nullptr;
  engine::ui::Toggle* toggleMusicTickMark = nullptr;
  engine::ui::Toggle* toggleSFXTickMark = nullptr;
  UIGameOverPanel* mGameOverPanel = nullptr;
  engine::ui::Text* mBetAmount = nullptr;
  engine::Node* chipsAnimation = nullptr;
  engine::ui::Text* mPointsYOU = nullptr;
  engine::ui::Text* mPointsOPPNT = nullptr;
  engine::ui::Text* mRound = nullptr;
  engine::Node* mChatButton = nullptr;
  // Whether the table has a chat to open: the player is logged in and the
  // room's chat is ready. Until then its button stays hidden.
  bool chatAvailable = false;
  class UIChatPopup* chatPopup = nullptr;
  // Opens the friends window; shows while the player is logged in to the chat.
  engine::Node* friendsButton = nullptr;
  std::array<engine::Node*, 7> screens{};   // by UIScreens value
  std::array<engine::Node*, 13> windows{};  // by UIWindows value
  bool gamePaused = false;

  // --- buttons
  void TogglePauseScreen();
  void ToggleMusic();
  void ToggleSFX();
  void QuitGame();
  void RetryGame();
  void ShowGameRulesWindow();
  void ShowHowToPlayWindow();
  void CloseWindow();

  // --- called by the table
  void updatePoints(int pointsYou, int pointsOppnt);
  void updateRound(int round);
  void updateBetAmount(int totalBet, bool isAnimate);
  void showChatButton();
  void setChatAvailable(bool available);
  void ShowChatWindow();
  void ShowFriendsWindow();
  void HideChatWindow();
  void hideGameplayScene();
  void QuitToMainMenu();
  void ContinueToMenu();
  // Shows the game-over screen and starts the panel once it has come in.
  bool showResultScreen(int round);
  void showScreen(UIScreens screen);
  UIScreens currentScreen() const { return mScreen; }
  UIWindows currentWindow() const { return mWindow; }

  // --- the device's back key
  void HandleBack();

  void OnPlayerCoinsUpdated(int prevBalance, int curBalance);
  void OnPlayerXPModified(int xp);
  // The room service's round trip, shown on the ping label.
  void OnRelayPingBroadcast(int ping);

  int coinsShown() const;

 protected:
  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void showWindow(UIWindows window);
  void countLabel(engine::ui::Text* label, float from, float to, const char* name);

  UIScreens mScreen = UIScreens::None;
  UIWindows mWindow = UIWindows::None;
  bool mTweeningUI = false;
  bool mChatButtonWanted = false;  // the table asked for it: an online game is on
  engine::EventToken mCoinsToken, mOfflineCoinsToken, mXpToken, mBackToken, mPingToken;
};

}  // namespace scenes
