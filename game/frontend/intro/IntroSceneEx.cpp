/*
 * Handles the play side of the main menu: picking a stake, testing whether a game may start, and
 * starting it. Handlers pass their choice on through the shared GameConsts values, such as the
 * play mode, table mode and room code, so these are set before startGame() runs. Online starts
 * first pass canReachRelay() and then, except when joining a friend's table, a balance check; a
 * refusal shows a dialog and leaves the menu up. The stake captions and statistics are rewritten
 * here on a language change.
 */
#include "frontend/intro/IntroSceneEx.h"

#include "frontend/intro/IntroScreenUIController.h"
#include "frontend/intro/MenuRules.h"
#include "frontend/ui/DialogBox.h"
#include "localization/LKeys.h"
#include "localization/LocalizationTable.h"
#include "services/AdsManager.h"
#include "services/Game.h"
#include "services/PlayerProfile.h"

namespace game::frontend {

using localization::LKeys;

namespace {

std::string loc(LKeys key) { return Game::GetLocTxt(key); }

void showCheckConnection() { DialogBox::Show(loc(LKeys::ALERT), loc(LKeys::CHECKCONNECTION), loc(LKeys::OK), nullptr); }

}  // namespace

void IntroSceneEx::onEnable() {
  mLanguageListener = Game::localizationTable().languageChanged().add([this](localization::Language) {
    refreshBetLabels();
    updatePlayerStats();
  });
}

void IntroSceneEx::onDisable() {
  Game::localizationTable().languageChanged().remove(mLanguageListener);
  mLanguageListener = 0;
}

void IntroSceneEx::refreshBetLabels() {
  const std::string bet = loc(LKeys::BETCAPTION) + " ";
  if (onlineBetLabel) onlineBetLabel->setText(bet + std::to_string(GameConsts::onlineBetAmount()));
  if (privateBetLabel) privateBetLabel->setText(bet + std::to_string(GameConsts::PWFbetAmount()));
}

void IntroSceneEx::onChangeBetTap(PlayMode mode) {
  // The mode is stored before the window opens because onChooseBetAmount receives just the amount
  // and reads the mode to know which stake to set.
  GameConsts::PLAY_MODE = mode;
  if (auto* ui = uiController.get()) ui->ShowWindow(UIWindows::BetSelectionWindow, nullptr, false);
}

void IntroSceneEx::onChooseBetAmount(int val) {
  // A stake the player cannot pay would only be turned down at the start of
  // the game; refuse it here, where another can be picked.
  if (PlayerProfile::totalCoins() < val) {
    showNotEnoughCoins(val);
    return;
  }
  // Each of the two modes keeps its own stake; in Offline mode neither is changed.
  if (GameConsts::PLAY_MODE == PlayMode::Online) GameConsts::setOnlineBetAmount(val);
  if (GameConsts::PLAY_MODE == PlayMode::PlayWithFriends) GameConsts::setPWFbetAmount(val);
  refreshBetLabels();
  if (auto* ui = uiController.get()) ui->HideWindow(UIWindows::BetSelectionWindow, nullptr);
}

bool IntroSceneEx::canReachRelay() {
  // A local room service is accepted without asking about the network at all, so a machine with no
  // route out can still play.
  if (roomServiceIsLocal || Game::isConnectedToInternet()) return true;
  showCheckConnection();
  return false;
}

void IntroSceneEx::loadGameSceneEx(PlayMode mode) {
  // The mode is written before the checks, so it stays changed even when the start is refused.
  GameConsts::PLAY_MODE = mode;
  if (mode != PlayMode::Offline && !canReachRelay()) return;
  const int minimum = GameConsts::getMinimumCoinsReqToPlay(mode);
  if (PlayerProfile::totalCoins() < minimum) {
    showNotEnoughCoins(minimum);
    return;
  }
  startGame();
}

void IntroSceneEx::startGame() {
  if (loadGameScenes) loadGameScenes();
}

void IntroSceneEx::showNotEnoughCoins(int minimum) {
  // The amount carries rich-text tags, which give a figure such as 500 its own size and a yellow
  // colour inside the dialog's sentence.
  const std::string amount = " <size=40> <color=#FFFF00>" + std::to_string(minimum) + "</color></size>";
  const std::string head = loc(LKeys::NOTENOUGHCOINS) + "\n" + loc(LKeys::MINCOINSREQ) + amount;
  AdsManager* ads = AdsManager::instance;
  if (ads == nullptr || !ads->rewardVideoReady()) {
    DialogBox::Show(loc(LKeys::ALERT), head + " " + loc(LKeys::COINS) + "\n", loc(LKeys::OK), nullptr);
    return;
  }
  DialogBox::Show(
      loc(LKeys::ALERT), head + "\n" + loc(LKeys::CHANCETOEARNCOINS), loc(LKeys::GET), loc(LKeys::LATER),
      [](bool get, bool) {
        // The dialog may be answered much later, so the manager is looked up again, and a null one
        // ends the offer quietly.
        if (!get || AdsManager::instance == nullptr) return;
        AdsManager::instance->ShowRewardVideo([](bool completed, int reward) {
          if (!completed) return;
          DialogBox::Show(loc(LKeys::FREECOINS),
                          loc(LKeys::YOUGOT) + " " + std::to_string(reward) + " " + loc(LKeys::COINS), loc(LKeys::OK),
                          [reward](bool, bool) { PlayerProfile::AddCoins(reward); });
        });
      },
      false, false, false);
}

void IntroSceneEx::onPlayWithFriends() {
  if (!canReachRelay()) return;
  const int minimum = GameConsts::getMinimumCoinsReqToPlay(PlayMode::PlayWithFriends);
  // The balance is tested before the window opens; creating a table tests it again in
  // loadGameSceneEx, as the balance or stake may differ by then.
  if (PlayerProfile::totalCoins() < minimum) {
    showNotEnoughCoins(minimum);
    return;
  }
  if (auto* ui = uiController.get()) ui->ShowWindow(UIWindows::PlayWithFrndsWindow, nullptr, false);
}

void IntroSceneEx::onCreatePrivateRoom() {
  GameConsts::PLAY_MODE = PlayMode::PlayWithFriends;
  GameConsts::PVT_TABLE_MODE = PvtTableMode::Create;
  loadGameSceneEx(PlayMode::PlayWithFriends);
}

void IntroSceneEx::onJoinPrivateRoom() {
  if (auto* ui = uiController.get()) ui->ShowWindow(UIWindows::GameModeSelWindow, nullptr, false);
}

void IntroSceneEx::LoadGameSceneEx(const engine::ui::InputField& field) {
  GameConsts::PVT_TABLE_MODE = PvtTableMode::Join;
  GameConsts::PLAY_MODE = PlayMode::PlayWithFriends;
  const std::string& code = field.text();
  if (code.empty()) {
    DialogBox::Show(loc(LKeys::ALERT), loc(LKeys::EMPTYROOMCODE), loc(LKeys::OK), nullptr);
    return;
  }
  // The length is counted in bytes: "123" is refused here, "1234" goes on.
  if (code.size() < kRoomCodeLength) {
    DialogBox::Show(loc(LKeys::ALERT), loc(LKeys::ENTERVALIDROOMCODE), loc(LKeys::OK), nullptr);
    return;
  }
  GameConsts::PVT_ROOM_CODE = code;
  if (!canReachRelay()) return;
  // A friend's table is joined whatever the balance.
  GameConsts::PLAYER_BET_AMOUNT = GameConsts::PWFbetAmount();
  startGame();
}

void IntroSceneEx::updatePlayerStats() {
  const int played = PlayerProfile::gamesPlayed();
  const int won = PlayerProfile::gamesWon();
  if (gamesPlayedLabel) gamesPlayedLabel->setText(std::to_string(played));
  if (gamesWonLabel) gamesWonLabel->setText(std::to_string(won));
  // The percentage text depends on the language, which is why the language listener calls this
  // method too.
  if (winPercentLabel)
    winPercentLabel->setText(winPercentText(played, won, Game::localizationTable().currentLanguage()));
  // The rank comes from the leaderboard, which needs the backend.
  if (rankLabel) rankLabel->setText("");
}

}  // namespace game::frontend
