// What the table does when the room service reports: the connection lost,
// a private table made or not found, the room complete, the players seated,
// or the computer substitute taking the other seat.
#include <algorithm>

#include "engine/core/Log.h"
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
  // Both tables score both hands by the same rule, the hand's best melds,
  // so that they agree on every round's points whatever the local layout.
  mModel.setEvaluation(YOU, rules::EvalMode::Grouped);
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

std::vector<int32_t> GameScene::seatIds() const {
  std::vector<int32_t> ids;
  for (const rules::Player& seat : mPlayers) ids.push_back(seat.mID);
  return ids;
}

int GameScene::dealStartSeat() const {
  if (!mRelayMgr->isConnected() || !mRelayMgr->roomClient()) return 0;
  return std::max(0, seatOfPlayer(mRelayMgr->roomClient()->masterActor()));
}

void GameScene::updateDeck(const std::vector<std::string>& cards) {
  if (mPlayers.empty() || mModel.phase() != rules::Phase::Dealing || mDealing) {
    engine::log::warning("ignored a deck that came while a round is on");
    return;
  }
  mCardsDeck.setDeck(cards);
  mCardsDeck.mDeckTopPtr = 0;
  mHandShared = mPeerHandSeen = false;
  onDeal(false);
}

void GameScene::updateNextRoundDeck(const std::vector<std::string>& cards) {
  if (mPlayers.empty() || mModel.phase() == rules::Phase::Playing || mDealing) {
    engine::log::warning("ignored a next round's deck that came while a round is on");
    return;
  }
  // A table that has not cleared the round before yet does so now.
  if (!mModel.cards().empty()) resetForNewRound();
  mCardsDeck.setDeck(cards);
  mCardsDeck.mDeckTopPtr = 0;
  mHandShared = mPeerHandSeen = false;
  updateProfiles();
  onDeal(true);
  resetResultScreen();
}

void GameScene::onGameCompleted() {
  if (mHandShared || !mModel.isOver()) return;
  mHandShared = true;
  handleDraggingCard();
  if (!mRelayMgr->isConnected() || mPlayers.empty()) return;
  const rules::SeatHand& hand = mModel.outcome().hands[YOU];
  // The flags come from the hand itself, before anything else looks at them.
  const bool gin = hand.deadwood.empty();
  size_t cards = 0;
  for (const rules::Meld& meld : hand.melds) cards += meld.mCards.size();
  std::string text;
  for (const rules::Meld& meld : hand.melds) {
    for (const rules::Card* card : meld.mCards) text += card->mCardStr + "*";
    text += "|";
  }
  for (const rules::Card* card : hand.deadwood) text += card->mCardStr + "*";
  mRelayMgr->shareCardsOnGameOver(text, gin, gin && cards == 11);
}

namespace {

// A hand text with each meld's cards and the melds themselves in one order,
// so that two layouts of the same melds read alike.
std::string canonicalHandText(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t bar = text.find('|', start);
    std::string part = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    std::vector<std::string> cards;
    size_t from = 0;
    for (size_t star; (star = part.find('*', from)) != std::string::npos; from = star + 1)
      cards.push_back(part.substr(from, star - from));
    std::sort(cards.begin(), cards.end());
    std::string sorted;
    for (const std::string& c : cards) sorted += c + "*";
    if (bar == std::string::npos) {
      std::sort(parts.begin(), parts.end());
      std::string out;
      for (const std::string& meld : parts) out += meld + "|";
      return out + sorted;
    }
    parts.push_back(sorted);
    start = bar + 1;
  }
}

}  // namespace

void GameScene::onGameOver(const std::string& playerCards, bool isOppntGin, bool isOppntBigGin) {
  if (mPeerHandSeen || !mModel.isOver() || mPlayers.size() < 2) {
    engine::log::warning("ignored the peer's hand outside the end of a round");
    return;
  }
  mPeerHandSeen = true;
  // The table scored the peer's hand by the same rule as the peer did; a
  // hand text that tells otherwise is the peer's fault, noted and not believed.
  const rules::SeatHand& hand = mModel.outcome().hands[LEFT];
  std::string expected;
  for (const rules::Meld& meld : hand.melds) {
    for (const rules::Card* card : meld.mCards) expected += card->mCardStr + "*";
    expected += "|";
  }
  for (const rules::Card* card : hand.deadwood) expected += card->mCardStr + "*";
  if (canonicalHandText(expected) != canonicalHandText(playerCards) || isOppntGin != hand.deadwood.empty())
    engine::log::warning("the peer's hand text differs from its hand on this table: " + playerCards);
  (void)isOppntBigGin;
  onOfflineGameOver();
}

}  // namespace match
