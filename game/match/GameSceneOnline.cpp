// What the table does when the room service reports: the connection lost,
// a private table made or not found, the room complete, the players seated,
// or the computer substitute taking the other seat.
#include "engine/core/Random.h"
#include "match/GameScene.h"
#include "services/GameConsts.h"

namespace match {

using game::GameConsts;
using game::PlayMode;
using localization::LKeys;

void GameScene::onConnectionLost() {
  mRelayMgr->disconnectFromRelay();
  hideOverlay();
  mView->showMessage(mView->localize(LKeys::NONET), mView->localize(LKeys::CHECKCONNECTION), mView->localize(LKeys::OK),
                     [this] { mView->returnToMainMenu(); });
}

void GameScene::onJoinPrivateRoomFailed() {
  hideOverlay();
  mView->showMessage(mView->localize(LKeys::ALERT), mView->localize(LKeys::JOINROOMFAILED), mView->localize(LKeys::OK),
                     [this] {
                       mRelayMgr->disconnectFromRelay();
                       mView->returnToMainMenu();
                     });
}

void GameScene::onPrivateRoomCreated(const std::string& code) {
  MatchView& v = *mView;
  auto waiting = [this, code] {
    showProgressOverlay(mView->localize(LKeys::WAITINGFORFRND2) + "\n<size=22>ROOM CODE: " + code);
  };
  v.showChoice(
      v.localize(LKeys::SHARE), v.localize(LKeys::SHAREROOMCODE) + "\n<size=55><#FFFF00>" + code,
      v.localize(LKeys::SHARE), v.localize(LKeys::JOIN),
      [this, code, waiting] {
        onShareRoomCode(code);
        waiting();
      },
      waiting);
}

void GameScene::onShareRoomCode(const std::string& code) {
  MatchView& v = *mView;
  showProgressOverlay(v.localize(LKeys::WAITINGFORFRND));
  const std::string link = "https://ginrummy.example.org/download";
  const std::string text = v.localize(LKeys::SHAREBODY1) + "\n\n" + v.localize(LKeys::SHAREBODY2) + "\n" +
                           v.localize(LKeys::SHAREBODY3) + " " + link + "\niOS: " + link + "\nMac OS: " + link +
                           "\nWindows: " + link + "\n\n" + v.localize(LKeys::SHAREBODY4) + " \"" + code + "\"\n\n\n" +
                           v.localize(LKeys::SHAREBODY5);
  v.shareText(v.localize(LKeys::SHARESUB), text);
}

void GameScene::onPrepareForPlay() {
  mView->closeDialogs();
  hideOverlay();
}

void GameScene::updateJoinedPlayers(const std::vector<online::SeatedPlayer>& seats) {
  initPlayers();
  for (size_t i = 0; i < mPlayers.size() && i < seats.size(); ++i) {
    rules::Player& seat = mPlayers[i];
    seat.mID = seats[i].actor;
    seat.mBetAmount = seats[i].bet;
    seat.mIsAI = i != YOU && !seats[i].isRealPlayer;
    if (i != YOU) seat.mName = seats[i].nickname;
  }
  updateLocalPlayerProfile();
  for (size_t i = 1; i < mPlayers.size(); ++i) {
    rules::Player& seat = mPlayers[i];
    updateOtherPlayerInfo(seat.mID, seat.mName, std::to_string(seat.mGuestProfID), seat.mBetAmount, "");
  }
  mView->updateBetAmount(getCollectiveBetAmount(), false);
}

void GameScene::playWithSubstitute() {
  // The substitute's table is an offline one with the computer in the other seat.
  GameConsts::PLAY_MODE = PlayMode::Offline;
  mPlayerIndex = 0;
  initPlayers();
  for (size_t i = 1; i < mPlayers.size(); ++i) {
    rules::Player& seat = mPlayers[i];
    seat.mName = online::RelayManager::substituteName();
    updateOtherPlayerInfo(seat.mID, seat.mName, std::to_string(engine::Random::shared().range(0, 5)), 100, "");
  }
  hideOverlay();
  mView->showChatButton();
  onDeal(false);
}

}  // namespace match
