#include "scenes/UIGameOverPanel.h"

#include "engine/core/Node.h"
#include "engine/core/Tweens.h"
#include "engine/core/World.h"
#include "match/GameManager.h"
#include "match/GameScene.h"
#include "online/RelayManager.h"
#include "scenes/CardPicture.h"
#include "scenes/SceneServices.h"
#include "scenes/SeatProfile.h"
#include "scenes/TableSounds.h"
#include "services/GameConsts.h"
#include "services/PlayerProfile.h"

namespace scenes {

using game::GameConsts;
using localization::LKeys;

match::GameScene* UIGameOverPanel::table() const {
  return match::GameManager::instance ? match::GameManager::instance->mGameComp : nullptr;
}

ResultItem* UIGameOverPanel::rowOf(int seat) const {
  if (seat < 0 || size_t(seat) >= mResItems.size()) return nullptr;
  return mResItems[size_t(seat)];
}

void UIGameOverPanel::onEnable() {
  mCountdownToken = online::RelayManager::onRelayNewGameEvent.subscribe([this](int sec) { onNewGameEventRecvd(sec); });
}

void UIGameOverPanel::onDisable() { online::RelayManager::onRelayNewGameEvent.unsubscribe(mCountdownToken); }

void UIGameOverPanel::Init(bool /*won*/, bool /*showNewGame*/, int round) {
  stopAllRoutines();
  if (mNewGameBtn) mNewGameBtn->node().setActive(false);
  if (mNewGameNoticeText) mNewGameNoticeText->node().setActive(false);
  if (mRoundText) mRoundText->setText(std::string("#").append(std::to_string(round)));
  if (mMatchPointsText) mMatchPointsText->setText(std::string(" ").append(std::to_string(GameConsts::MATCH_POINT)));
  for (engine::Node* screen : {winAnimationScreen, looseAnimationScreen})
    if (screen) screen->setActive(false);
  resetResItems();
  startRoutine(populateResultScreen());
}

void UIGameOverPanel::resetResItems() {
  meldTarget = nullptr;
  for (ResultItem* row : mResItems)
    if (row) row->reset();
}

engine::Routine UIGameOverPanel::populateResultScreen() {
  match::GameScene* scene = table();
  if (!scene) co_return;
  std::vector<rules::Player>& seats = scene->mPlayers;
  for (size_t seat = 0; seat < seats.size() && seat < mResItems.size(); ++seat) {
    ResultItem* row = mResItems[seat];
    if (!row) continue;
    rules::Player& p = seats[seat];
    row->table = scene;
    row->node().setActive(true);
    if (auto* profile = dynamic_cast<Profile*>(p.mProfile); profile && row->mAvatar) {
      if (profile->avatarSprite()) row->mAvatar->setSprite(profile->avatarSprite());
    }
    if (row->mName) row->mName->setText(p.mName);
    if (row->mDeadwoodTarget) {
      engine::Vec3 at = row->mDeadwoodTarget->localPosition();
      row->mDeadwoodTarget->setLocalPosition({0.0f, at.y, at.z});
      row->mDeadwoodTargetsPos = row->mDeadwoodTarget->localPosition();
    }
    rules::CardList meldCards;
    for (const rules::Meld& meld : p.mMelds) meldCards.insert(meldCards.end(), meld.mCards.begin(), meld.mCards.end());
    row->arrangeCards(meldCards, true, false);
    if (row->mDeadwoodTarget) {
      engine::Vec3 at = row->mDeadwoodTarget->localPosition();
      const float x = meldCards.empty() ? 0.0f : row->lastMeldCardPos + 100.0f;
      row->mDeadwoodTarget->setLocalPosition({x, at.y, at.z});
    }
    row->arrangeCards(p.mDeadWoodList, false, false);
    if (p.mIsKnocked) {
      meldTarget = row->mMeldTarget;
      row->showKnockIndicator();
    }
    co_await nextFrame();
  }
  rules::Player* knocker = rules::findKnocker(seats);
  if (!knocker) {
    // Two cards left in the stock: nothing to score.
    scene->relay().startNewGameNotice();
    co_return;
  }
  if (knocker->isGinRummy || knocker->isBigGin()) {
    updateScore();
    co_return;
  }
  startRoutine(checkLayoff());
}

engine::Routine UIGameOverPanel::checkLayoff() {
  co_await wait(1.0);
  match::GameScene* scene = table();
  if (!scene) co_return;
  std::vector<rules::Meld> melds;
  if (!scene->makeLayOffs(meldTarget, &melds)) {
    updateScore();
    co_return;
  }
  rules::Player* knocker = rules::findKnocker(scene->mPlayers);
  rules::Player* defender = rules::findDefender(scene->mPlayers);
  ResultItem* knockerRow = rowOf(int(knocker - scene->mPlayers.data()));
  ResultItem* defenderRow = rowOf(int(defender - scene->mPlayers.data()));
  if (knockerRow) {
    knockerRow->lastMeldCardPos = 0.0f;
    rules::CardList all;
    for (const rules::Meld& meld : melds) all.insert(all.end(), meld.mCards.begin(), meld.mCards.end());
    knockerRow->arrangeCards(all, true, true);
  }
  if (defenderRow) defenderRow->arrangeCards(defender->mDeadWoodList, false, true);
  co_await wait(0.7);
  scene = table();
  if (!scene) co_return;
  if (knockerRow && knockerRow->mDeadwoodTarget && knockerRow->mMeldTarget) {
    engine::Node& meldRow = *knockerRow->mMeldTarget;
    const float x = meldRow.childCount() ? meldRow.child(meldRow.childCount() - 1)->localPosition().x + 100.0f : 0.0f;
    engine::Vec3 at = knockerRow->mDeadwoodTarget->localPosition();
    tweens().moveLocal(*knockerRow->mDeadwoodTarget, {x, at.y, at.z}, 0.2f);
    knockerRow->arrangeCards(knocker->mDeadWoodList, false, true);
  }
  co_await nextFrame();
  updateScore();
}

void UIGameOverPanel::updateScore() {
  match::GameScene* scene = table();
  if (!scene) return;
  scene->calculatePoints();
  ++mScored;
  std::vector<rules::Player>& seats = scene->mPlayers;
  for (size_t seat = 0; seat < seats.size() && seat < mResItems.size(); ++seat) {
    ResultItem* row = mResItems[seat];
    if (!row) continue;
    rules::Player& p = seats[seat];
    if (row->mRoundPointsText) row->mRoundPointsText->setText(std::to_string(p.mRoundPoint));
    if (row->mTotalPointsText) row->mTotalPointsText->setText(std::to_string(p.getTotalPoints()));
    for (rules::Card* card : p.mDeadWoodList)
      if (engine::Node* cardNode = scene->nodeOf(card))
        if (auto* picture = cardNode->getComponent<CardPicture>()) picture->showRankIndicator(true);
    const bool bigGin = p.mIsKnocked && p.isBigG;
    const bool gin = p.mIsKnocked && p.isGinRummy && !p.isBigG;
    row->showBonusPoints(bigGin, gin, p.isUnderCutBonus);
  }
  if (!scene->isGameOver()) {
    scene->relay().startNewGameNotice();
    return;
  }
  const rules::Player* winner = scene->getWinner();
  const int winnerSeat = winner ? int(winner - seats.data()) : -1;
  if (ResultItem* row = rowOf(winnerSeat)) row->setWinner();
  if (mNewGameBtn) mNewGameBtn->node().setActive(true);
  const bool meWin = winnerSeat == 0;
  TableSounds::playEffect(meWin ? game::AudioClips::LevelWin : game::AudioClips::LevelLose, true);
  if (engine::Node* screen = meWin ? winAnimationScreen : looseAnimationScreen) {
    screen->setActive(true);
    kit::scaleNode(*this, *screen, 0.4f, 1.0f, 0.6f).setEase(engine::Ease::OutBounce);
  }
  scene->updatePlayerStats(meWin);

  const int stake = GameConsts::getMinimumCoinsReqToPlay(GameConsts::PLAY_MODE);
  if (game::PlayerProfile::totalCoins() < stake) {
    if (mNewGameBtn) mNewGameBtn->node().setActive(false);
    if (mNewGameNoticeText) {
      mNewGameNoticeText->setText("Not enough coins for new game!");
      mNewGameNoticeText->node().setActive(true);
    }
    invoke("invokeDisconnected", 1.0, [this] { invokeDisconnected(); });
    return;
  }
  if (mNewGameBtn)
    mNewGameBtn->setCaption(
        localize(GameConsts::PLAY_MODE == game::PlayMode::PlayWithFriends ? LKeys::REMATCH : LKeys::NEWGAME));
}

void UIGameOverPanel::onNewGameEventRecvd(int sec) {
  if (!mNewGameNoticeText) return;
  mNewGameNoticeText->setText(localize(LKeys::NEWGAMESTARTS) + " <size=35><#FFFF00>" + std::to_string(sec));
  mNewGameNoticeText->node().setActive(true);
}

void UIGameOverPanel::invokeDisconnected() {
  if (match::GameScene* scene = table()) scene->relay().disconnectFromRelay();
}

const std::string& UIGameOverPanel::noticeText() const {
  static const std::string none;
  return mNewGameNoticeText ? mNewGameNoticeText->text() : none;
}

bool UIGameOverPanel::noticeShown() const { return mNewGameNoticeText && mNewGameNoticeText->node().activeSelf(); }
bool UIGameOverPanel::newGameShown() const { return mNewGameBtn && mNewGameBtn->node().activeSelf(); }

}  // namespace scenes
