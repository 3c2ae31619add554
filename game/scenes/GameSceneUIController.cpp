/*
 * Switches the HUD between its screens and windows, and keeps its labels in step with events from
 * the currency, profile and relay services. The controller registers with the GameManager in
 * awake, subscribes in onEnable, and releases both in onDisable and onDestroy, since the callbacks
 * hold a bare pointer to it. showScreen and showWindow record the current state in mScreen and
 * mWindow, and HandleBack reads these to decide what one key press closes. Quitting, a declined
 * retry and the back key on the result screen all end in ContinueToMenu, which leaves the relay
 * before the menu is loaded. Widget pointers come from the HUD builder and are mostly tested
 * before use.
 */
#include "scenes/GameSceneUIController.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Tweens.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiServices.h"
#include "engine/ui/UiTweens.h"
#include "frontend/ui/BannerAd.h"
#include "match/GameManager.h"
#include "match/GameScene.h"
#include "online/RelayManager.h"
#include "scenes/SceneServices.h"
#include "scenes/Scenes.h"
#include "scenes/TableDialogs.h"
#include "scenes/TableSounds.h"
#include "scenes/UIChatPopup.h"
#include "services/AdsManager.h"
#include "services/Currency.h"
#include "services/Game.h"
#include "services/GameConsts.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"
#include "services/ServiceHooks.h"

namespace scenes {

using game::GameConsts;
using localization::LKeys;

namespace {
// After the player confirms quitting, before the exit advertisement.
constexpr double kExitInterstitialDelay = 0.7;
}  // namespace

void GameSceneUIController::awake() {
  if (match::GameManager::instance)
    match::GameManager::instance->gameSceneUIController = engine::refTo<engine::Component>(*this);
}

void GameSceneUIController::start() {
  // InitApp: the gameplay screen, the balance as it is now.
  showScreen(UIScreens::GameplayScreen);
  if (gamePlayScreenCoinsLabel) gamePlayScreenCoinsLabel->setText(std::to_string(game::PlayerProfile::totalCoins()));
  // Stays hidden until OnRelayPingBroadcast delivers a first value, so an offline table shows no
  // ping.
  if (pingLabel) pingLabel->setActive(false);
  if (mChatButton) mChatButton->setActive(false);
}

// One handler serves both coin events, so the online and the offline balance feed the same label.
// Each subscription keeps its own token, because onDisable has to release them one by one.
void GameSceneUIController::onEnable() {
  auto coins = [this](int prev, int cur) { OnPlayerCoinsUpdated(prev, cur); };
  mCoinsToken = game::Currency::OnPlayerCoinsUpdatedEvent.subscribe(coins);
  mOfflineCoinsToken = game::PlayerPreference::OnPlayerOfflineCoinsUpdatedEvent.subscribe(coins);
  mXpToken = game::PlayerProfile::onPlayerXPModifiedEvent.subscribe([this](int xp) { OnPlayerXPModified(xp); });
  mPingToken =
      online::RelayManager::onRelayPingBroadcastEvent.subscribe([this](int ping) { OnRelayPingBroadcast(ping); });
  if (auto* input = engine::ui::inputSystem()) mBackToken = input->onBackKey.subscribe([this] { HandleBack(); });
}

// Has to mirror onEnable: a subscription left behind would call into this object after it is gone.
// The input system is looked up again because it may be absent.
void GameSceneUIController::onDisable() {
  game::Currency::OnPlayerCoinsUpdatedEvent.unsubscribe(mCoinsToken);
  game::PlayerPreference::OnPlayerOfflineCoinsUpdatedEvent.unsubscribe(mOfflineCoinsToken);
  game::PlayerProfile::onPlayerXPModifiedEvent.unsubscribe(mXpToken);
  online::RelayManager::onRelayPingBroadcastEvent.unsubscribe(mPingToken);
  if (auto* input = engine::ui::inputSystem()) input->onBackKey.unsubscribe(mBackToken);
}

// Pending delayed calls capture this object, so they are cancelled first. The manager's reference
// is cleared only if it still points here; the next scene's controller may already have registered
// itself, and it must not be wiped out.
void GameSceneUIController::onDestroy() {
  cancelInvoke();
  if (match::GameManager::instance && match::GameManager::instance->gameSceneUIController.get() == this)
    match::GameManager::instance->gameSceneUIController = {};
}

// Reads the number back from the label and not from the profile, so during a count it returns the
// value shown at that moment. An empty or non-numeric text makes stoi throw, which gives 0.
int GameSceneUIController::coinsShown() const {
  if (!gamePlayScreenCoinsLabel) return 0;
  try {
    return std::stoi(gamePlayScreenCoinsLabel->text());
  } catch (...) {
    return 0;
  }
}

// The text component is looked up on the label's own node, which is where the HUD builder puts it.
// The first broadcast also makes the label visible.
void GameSceneUIController::OnRelayPingBroadcast(int ping) {
  if (!pingLabel) return;
  if (auto* text = pingLabel->getComponent<engine::ui::Text>())
    text->setText(game::Game::GetLocTxt(LKeys::PING) + ": " + std::to_string(ping) + "ms");
  pingLabel->setActive(true);
}

// --- screens and windows ------------------------------------------------------

void GameSceneUIController::showScreen(UIScreens screen) {
  // Recorded even if no node is registered for the screen, so the state follows the request and
  // not the widgets.
  mScreen = screen;
  // The table's screens keep the bottom of the window for the hand: no banner.
  game::frontend::BannerAd::show(false);
  // The array is indexed by the enum's values, so the slots below PauseScreen (4) stay null and
  // are skipped. Passing None therefore hides every registered screen.
  for (size_t i = 0; i < screens.size(); ++i) {
    engine::Node* node = screens[i];
    if (!node) continue;
    const bool shown = int(i) == int(screen);
    node->setActive(shown);
    if (!shown) continue;
    if (auto* group = node->getComponent<engine::ui::CanvasGroup>()) {
      // Set for the quarter second of the fade, during which TogglePauseScreen ignores presses.
      // The completion callback clears it again.
      mTweeningUI = true;
      group->setAlpha(0.0f);
      engine::ui::fadeGroup(tweens(), *group, 1.0f, 0.25f).onComplete([this] { mTweeningUI = false; });
    }
  }
}

// A single pass opens the wanted window and closes the rest, which keeps at most one open. None
// has the value 0, where no window is registered, so it closes them all. The chat popup is told on
// every change whether its window is the one showing.
void GameSceneUIController::showWindow(UIWindows window) {
  mWindow = window;
  for (size_t i = 0; i < windows.size(); ++i)
    if (windows[i]) windows[i]->setActive(int(i) == int(window));
  if (chatPopup) chatPopup->showingChatWindow = window == UIWindows::ChatWindow;
}

void GameSceneUIController::CloseWindow() { showWindow(UIWindows::None); }
void GameSceneUIController::ShowGameRulesWindow() { showWindow(UIWindows::GameRulesWindow); }
void GameSceneUIController::ShowHowToPlayWindow() { showWindow(UIWindows::HowToPlayWindow); }
// Turns off the node without touching mScreen, so the controller still counts the gameplay screen
// as current. The next showScreen for it makes it visible again.
void GameSceneUIController::hideGameplayScene() {
  if (engine::Node* node = screens[size_t(UIScreens::GameplayScreen)]) node->setActive(false);
}

// Returns false when there is no panel, so the caller can tell that nothing was shown. The panel
// is prepared before its screen becomes visible, so that the previous round's contents do not
// flash up.
bool GameSceneUIController::showResultScreen(int round) {
  if (!mGameOverPanel) return false;
  CloseWindow();
  gamePaused = false;
  mGameOverPanel->prepare(round);
  showScreen(UIScreens::GameOverScreen);
  // The 0.3 s delay just outlasts the 0.25 s fade in showScreen. The round is captured by value,
  // since the argument is gone by then.
  invoke("startResultPanel", 0.3, [this, round] { mGameOverPanel->Init(false, false, round); });
  return true;
}

// --- pause, sound and leaving ---------------------------------------------------

void GameSceneUIController::TogglePauseScreen() {
  // A second press during the fade is dropped, so a quick double tap on the pause button pauses
  // once and does not resume at once.
  if (mTweeningUI) return;
  gamePaused = !gamePaused;
  if (gamePaused) {
    // The switches are set from the stored settings each time the screen opens. The false matters:
    // a change on the switch leads back to ToggleMusic or ToggleSFX, which would flip the setting
    // again.
    if (toggleMusicTickMark) toggleMusicTickMark->setIsOn(TableSounds::musicEnabled(), false);
    if (toggleSFXTickMark) toggleSFXTickMark->setIsOn(TableSounds::sfxEnabled(), false);
    showScreen(UIScreens::PauseScreen);
    return;
  }
  // Windows are separate from screens, so one opened from the pause menu would otherwise stay over
  // the resumed table.
  CloseWindow();
  showScreen(UIScreens::GameplayScreen);
}

// The stored setting leads and the switch follows: the setting is flipped, then read back into the
// switch. Calling this from elsewhere therefore keeps the two in agreement.
void GameSceneUIController::ToggleMusic() {
  TableSounds::setMusicEnabled(!TableSounds::musicEnabled());
  if (toggleMusicTickMark) toggleMusicTickMark->setIsOn(TableSounds::musicEnabled(), false);
}

void GameSceneUIController::ToggleSFX() {
  TableSounds::setSfxEnabled(!TableSounds::sfxEnabled());
  if (toggleSFXTickMark) toggleSFXTickMark->setIsOn(TableSounds::sfxEnabled(), false);
}

// Without a dialog layer there is no way to confirm, so nothing happens. Once confirmed, the menu
// is requested after 0.3 s and the advertisement after 0.7 s, that is 0.4 s later. A delay kept by
// this controller would be cancelled by its onDestroy in between.
void GameSceneUIController::QuitGame() {
  TableDialogs* dialogs = TableDialogs::instance;
  if (!dialogs) return;
  dialogs->showChoice(localize(LKeys::QUIT), localize(LKeys::QUITCONFIRMATION), localize(LKeys::QUIT),
                      localize(LKeys::CANCEL),
                      [this] {
                        // The manager outlives this scene, so it keeps the delay.
                        if (game::AdsManager* ads = game::AdsManager::instance) {
                          ads->invoke("ShowAndroidExitInterstitial", kExitInterstitialDelay, [] {
                            if (game::AdsManager::instance) game::AdsManager::instance->ShowAndroidExitInterstitial();
                          });
                        }
                        gamePaused = false;
                        showScreen(UIScreens::GameplayScreen);
                        invoke("quitToMenu", 0.3, [this] { ContinueToMenu(); });
                      },
                      {});
}

// Hands the load to invoke with no delay instead of calling it directly from the button or dialog
// callback that led here. The world is fetched beforehand, so the lambda does not need this
// object.
void GameSceneUIController::ContinueToMenu() {
  if (online::RelayManager::instance) online::RelayManager::instance->disconnectFromRelay();
  engine::World& w = world();
  invoke("loadMenu", 0.0, [&w] { loadIntroScene(w); });
}

void GameSceneUIController::QuitToMainMenu() {
  if (online::RelayManager::instance) online::RelayManager::instance->disconnectFromRelay();
  ContinueToMenu();
  if (game::AdsManager::instance) game::AdsManager::instance->ShowInterstitial(false);
}

// A balance equal to the bet is enough to play on. Outside private tables the relay gets a request
// for a new match and the screen is left as it is. Too few coins lead to a reward video if one is
// ready, and otherwise to a message whose button returns to the menu.
void GameSceneUIController::RetryGame() {
  if (game::PlayerProfile::totalCoins() >= GameConsts::PLAYER_BET_AMOUNT) {
    if (GameConsts::PLAY_MODE != game::PlayMode::PlayWithFriends) {
      if (online::RelayManager::instance) online::RelayManager::instance->onNewMatch();
      return;
    }
    // At a private table the same two play again, in the same room.
    showScreen(UIScreens::GameplayScreen);
    if (online::RelayManager::instance) online::RelayManager::instance->onRematch(game::PlayerProfile::playerName());
    return;
  }
  TableDialogs* dialogs = TableDialogs::instance;
  if (!dialogs) return;
  game::AdsManager* ads = game::AdsManager::instance;
  if (ads == nullptr || !ads->rewardVideoReady()) {
    dialogs->showMessage(localize(LKeys::NOCOINS), localize(LKeys::NOCOINSMSG), localize(LKeys::OK),
                         [this] { ContinueToMenu(); });
    return;
  }
  // A video for the coins; the player then presses the button again.
  dialogs->showChoice(
      localize(LKeys::NOCOINS), localize(LKeys::NOCOINSMSG) + "\n\n" + localize(LKeys::WATCHVIDEOAD),
      localize(LKeys::YES), localize(LKeys::NO),
      [] {
        if (game::AdsManager::instance == nullptr) return;
        // Captures nothing of this controller, because the scene may be gone when the video ends.
        // The coins are credited even if no dialog layer is left to announce them, and a video
        // that was not completed gives nothing.
        game::AdsManager::instance->ShowRewardVideo([](bool completed, int reward) {
          if (!completed) return;
          game::PlayerProfile::AddCoins(reward);
          if (TableDialogs::instance) {
            TableDialogs::instance->showMessage(
                localize(LKeys::COMPLETED),
                localize(LKeys::YOUGOT) + " " + std::to_string(reward) + " " + localize(LKeys::COINS),
                localize(LKeys::OK), {});
          }
        });
      },
      [this] { ContinueToMenu(); });
}

// Closes one layer per press, topmost first. With the rules open over the pause screen, the first
// press closes the rules and the second resumes the game. On the gameplay screen it pauses; on the
// result screen it goes to the menu without asking.
void GameSceneUIController::HandleBack() {
  if (TableDialogs::instance && TableDialogs::instance->cancelOpenDialog()) return;
  if (mWindow != UIWindows::None) {
    CloseWindow();
    return;
  }
  if (mScreen == UIScreens::PauseScreen || mScreen == UIScreens::GameplayScreen) {
    TogglePauseScreen();
    return;
  }
  ContinueToMenu();
}

// --- counters -------------------------------------------------------------------

void GameSceneUIController::countLabel(engine::ui::Text* label, float from, float to, const char* name) {
  if (!label) return;
  engine::Ref<engine::Node> target = engine::refTo(label->node());
  // The label serves as the tween's key, which is what lets callers stop a running count with
  // cancel(label). The count lasts 1 s after a 0.1 s wait, and rounding at each step keeps the
  // text a whole number.
  auto& tween = tweens().to<float>(
      label, label->lifeToken(), [from] { return from; },
      [label, target](const float& v) {
        if (target.get()) label->setText(std::to_string(int(std::lround(v))));
      },
      to, 1.0f);
  tween.startFrom(from);
  tween.setDelay(0.1f).setEase(engine::Ease::OutCubic);
  (void)name;
}

void GameSceneUIController::OnPlayerCoinsUpdated(int prevBalance, int curBalance) {
  if (!gamePlayScreenCoinsLabel) return;
  // Two counts on one label would overwrite each other's text, so a running one is stopped first.
  // The new count starts from the event's previous balance, even if the old one had not reached
  // it.
  tweens().cancel(gamePlayScreenCoinsLabel);
  countLabel(gamePlayScreenCoinsLabel, float(prevBalance), float(curBalance), "coins");
}

// The XP value is not used; the player level service says whether a level was gained. Each
// level-up adds one step to all three achievements, whichever level was reached.
void GameSceneUIController::OnPlayerXPModified(int) {
  game::Game::GetPlayerLevel([](int, float, bool didLevelup) {
    if (!didLevelup) return;
    for (const char* name : {"completelevel2", "completelevel5", "completelevel10"})
      game::ServiceHooks::get().incrementAchievement(name, 1);
  });
}

void GameSceneUIController::updatePoints(int pointsYou, int pointsOppnt) {
  if (mPointsYOU) mPointsYOU->setText(std::to_string(pointsYou));
  if (mPointsOPPNT) mPointsOPPNT->setText(std::to_string(pointsOppnt));
}

void GameSceneUIController::updateRound(int round) {
  if (mRound) mRound->setText(std::string("#").append(std::to_string(round)));
}

void GameSceneUIController::updateBetAmount(int totalBet, bool isAnimate) {
  if (!mBetAmount) return;
  // Comes before both branches: a count still running would otherwise overwrite a total that is
  // set directly.
  tweens().cancel(mBetAmount);
  if (!isAnimate) {
    mBetAmount->setText(std::to_string(totalBet));
    return;
  }
  mBetAmount->setText("0");
  countLabel(mBetAmount, 0.0f, float(totalBet), "pot");
  if (chipsAnimation) {
    chipsAnimation->setActive(true);
    // Every chip is lifted 60 units and falls back to its own place, each starting 0.08 s after
    // the one before. The fourth starts at 0.24 s and lands at 0.24 + 0.45 = 0.69 s.
    for (size_t i = 0; i < chipsAnimation->childCount(); ++i) {
      engine::Node* chip = chipsAnimation->child(i);
      const engine::Vec3 rest = chip->localPosition();
      chip->setLocalPosition({rest.x, rest.y - 60.0f, rest.z});
      tweens().moveLocal(*chip, rest, 0.45f).setDelay(0.08f * float(i)).setEase(engine::Ease::OutBounce);
    }
  }
  TableSounds::playEffect(game::AudioClips::CoinJingle, false);
}

void GameSceneUIController::showChatButton() {
  // The wish is kept even if the chat is not ready, so that setChatAvailable can show the button
  // later. The two calls may come in either order.
  mChatButtonWanted = true;
  if (mChatButton) mChatButton->setActive(chatAvailable && game::GameConsts::PLAY_MODE != game::PlayMode::Offline);
}

// Losing the chat hides the button and closes an open chat window but keeps mChatButtonWanted, so
// the button returns with the chat.
void GameSceneUIController::setChatAvailable(bool available) {
  chatAvailable = available;
  if (!available) {
    if (mChatButton) mChatButton->setActive(false);
    HideChatWindow();
    return;
  }
  if (mChatButtonWanted) showChatButton();
}

void GameSceneUIController::ShowFriendsWindow() { showWindow(UIWindows::FriendsWindow); }

void GameSceneUIController::ShowChatWindow() {
  if (!chatAvailable) return;
  showWindow(UIWindows::ChatWindow);
}

void GameSceneUIController::HideChatWindow() {
  // Closes only the chat, so losing it does not shut a rules or friends window the player is
  // reading.
  if (mWindow == UIWindows::ChatWindow) CloseWindow();
}

}  // namespace scenes
