/*
 * Shows the result of a round from the outcome and the players the table holds. Init clears the
 * panel and starts a routine that fills a row per frame. A round without a knocker stops there, an
 * end other than a knock goes straight to the scores, and a knock first plays the layoffs. The
 * table is looked up through the game manager, and again after the timed waits, since it can be
 * gone by then. The row loop leaves the knocker's meld node in meldTarget, where the layoff step
 * puts its cards.
 */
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
  return match::GameManager::instance ? match::GameManager::instance->mGameComp.get() : nullptr;
}

// Gives null for a seat outside the rows, such as -1 for nobody, so callers test the result
// instead of the seat.
ResultItem* UIGameOverPanel::rowOf(int seat) const {
  if (seat < 0 || size_t(seat) >= mResItems.size()) return nullptr;
  return mResItems[size_t(seat)];
}

// The countdown is heard only between enable and disable; the token kept here is what ends the
// subscription.
void UIGameOverPanel::onEnable() {
  mCountdownToken = online::RelayManager::onRelayNewGameEvent.subscribe([this](int sec) { onNewGameEventRecvd(sec); });
}

void UIGameOverPanel::onDisable() { online::RelayManager::onRelayNewGameEvent.unsubscribe(mCountdownToken); }

void UIGameOverPanel::prepare(int round) {
  // First of all, so a routine still waiting from the last round cannot fill rows or show scores
  // over the new heading.
  stopAllRoutines();
  if (mNewGameBtn) mNewGameBtn->node().setActive(false);
  if (mNewGameNoticeText) mNewGameNoticeText->node().setActive(false);
  if (mRoundText) mRoundText->setText(std::string("#").append(std::to_string(round)));
  if (mMatchPointsText) mMatchPointsText->setText(std::string(" ").append(std::to_string(GameConsts::MATCH_POINT)));
  for (engine::Node* screen : {winAnimationScreen, looseAnimationScreen})
    if (screen) screen->setActive(false);
  resetResItems();
  // A row shows again once it holds this round's cards.
  for (ResultItem* row : mResItems)
    if (row) row->node().setActive(false);
}

// Runs prepare itself, so a second call restarts the display instead of running two at once. Both
// flags are ignored; the outcome decides what is shown.
void UIGameOverPanel::Init(bool /*won*/, bool /*showNewGame*/, int round) {
  prepare(round);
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
  const rules::RoundOutcome& ended = scene->outcome();
  std::vector<rules::Player>& seats = scene->mPlayers;
  // Stops at the shorter of the two lists, and a seat whose row is not set is skipped.
  for (size_t seat = 0; seat < seats.size() && seat < mResItems.size(); ++seat) {
    ResultItem* row = mResItems[seat];
    if (!row) continue;
    rules::Player& p = seats[seat];
    const rules::SeatHand& hand = ended.hands[seat];
    row->table = scene;
    row->node().setActive(true);
    // Without a picture in the profile the row keeps its placeholder and the placeholder's colour.
    if (auto* profile = dynamic_cast<Profile*>(p.mProfile); profile && row->mAvatar) {
      if (profile->avatarSprite()) {
        row->mAvatar->setSprite(profile->avatarSprite());
        // The placeholder's colour would tint the picture.
        row->mAvatar->setColor({1, 1, 1, 1});
      }
    }
    if (row->mName) engine::ui::setTextEllipsized(*row->mName, p.mName);
    // The deadwood target goes back to x 0, and that place is recorded, before the melds are laid
    // out; the last round may have left it further right.
    if (row->mDeadwoodTarget) {
      engine::Vec3 at = row->mDeadwoodTarget->localPosition();
      row->mDeadwoodTarget->setLocalPosition({0.0f, at.y, at.z});
      row->mDeadwoodTargetsPos = row->mDeadwoodTarget->localPosition();
    }
    const rules::CardList meldCards = rules::Meld::getAllCards(hand.melds);
    row->arrangeCards(meldCards, true, false);
    if (row->mDeadwoodTarget) {
      engine::Vec3 at = row->mDeadwoodTarget->localPosition();
      // Deadwood starts 100 units past the last meld card: with that card at 300 it starts at 400.
      // A hand without melds has its deadwood at 0.
      const float x = meldCards.empty() ? 0.0f : row->lastMeldCardPos + 100.0f;
      row->mDeadwoodTarget->setLocalPosition({x, at.y, at.z});
    }
    row->arrangeCards(hand.deadwood, false, false);
    if (int(seat) == ended.knockerSeat) {
      meldTarget = row->mMeldTarget;
      row->showKnockIndicator(ended.end);
    }
    co_await nextFrame();
  }
  // Two cards left in the stock: nothing to score.
  if (ended.knockerSeat < 0) co_return;
  // Only a knock lets the defender lay cards off, so other ends skip the layoff step.
  if (ended.end != rules::RoundEnd::Knock) {
    updateScore();
    co_return;
  }
  startRoutine(checkLayoff());
}

engine::Routine UIGameOverPanel::checkLayoff() {
  // Leaves the hands as they were dealt out on the panel in view for a second before cards move.
  co_await wait(1.0);
  match::GameScene* scene = table();
  if (!scene) co_return;
  const rules::RoundOutcome& ended = scene->outcome();
  if (ended.layoffs.empty()) {
    updateScore();
    co_return;
  }
  // The cards join the knocker's meld row before the rows are arranged again, so the child count
  // read further down includes them.
  for (rules::Card* card : ended.layoffs)
    if (engine::Node* cardNode = scene->nodeOf(card); cardNode && meldTarget) cardNode->setParent(meldTarget, true);
  const rules::Player& knocker = scene->mPlayers[size_t(ended.knockerSeat)];
  // With two seats, 1 minus the knocker's seat is the other one: knocker 1 gives defender 0.
  const rules::Player& defender = scene->mPlayers[size_t(1 - ended.knockerSeat)];
  ResultItem* knockerRow = rowOf(ended.knockerSeat);
  ResultItem* defenderRow = rowOf(1 - ended.knockerSeat);
  if (knockerRow) {
    // The second layout starts from 0 again, not from where the first one ended.
    knockerRow->lastMeldCardPos = 0.0f;
    knockerRow->arrangeCards(rules::Meld::getAllCards(knocker.mMelds), true, true);
  }
  if (defenderRow) defenderRow->arrangeCards(defender.mDeadWoodList, false, true);
  co_await wait(0.7);
  scene = table();
  if (!scene) co_return;
  if (knockerRow && knockerRow->mDeadwoodTarget && knockerRow->mMeldTarget) {
    engine::Node& meldRow = *knockerRow->mMeldTarget;
    // Measured from the row's last child, which may be a laid-off card: a last card at 500 sends
    // the deadwood to 600, and an empty row to 0.
    const float x = meldRow.childCount() ? meldRow.child(meldRow.childCount() - 1)->localPosition().x + 100.0f : 0.0f;
    engine::Vec3 at = knockerRow->mDeadwoodTarget->localPosition();
    tweens().moveLocal(*knockerRow->mDeadwoodTarget, {x, at.y, at.z}, 0.2f);
    knockerRow->arrangeCards(knocker.mDeadWoodList, false, true);
  }
  co_await nextFrame();
  updateScore();
}

// Copies points already stored on the players and calculates none, so the round must be scored
// before this runs.
void UIGameOverPanel::updateScore() {
  match::GameScene* scene = table();
  if (!scene) return;
  const rules::RoundOutcome& ended = scene->outcome();
  ++mScored;
  std::vector<rules::Player>& seats = scene->mPlayers;
  for (size_t seat = 0; seat < seats.size() && seat < mResItems.size(); ++seat) {
    ResultItem* row = mResItems[seat];
    if (!row) continue;
    rules::Player& p = seats[seat];
    if (row->mRoundPointsText) row->mRoundPointsText->setText(std::to_string(p.mRoundPoint));
    if (row->mTotalPointsText) row->mTotalPointsText->setText(std::to_string(p.getTotalPoints()));
    // Cards without a node or a picture are passed over.
    for (rules::Card* card : p.mDeadWoodList)
      if (engine::Node* cardNode = scene->nodeOf(card))
        if (auto* picture = cardNode->getComponent<CardPicture>()) picture->showRankIndicator(true);
    // Big gin wins over gin: a knocker with both flags set gets the big gin bonus alone. The
    // undercut flag is passed on without asking who knocked.
    const bool bigGin = p.mIsKnocked && p.isBigG;
    const bool gin = p.mIsKnocked && p.isGinRummy && !p.isBigG;
    row->showBonusPoints(bigGin, gin, p.isUnderCutBonus);
  }
  // Between rounds of a running game the display ends here; the winner's mark and the final screen
  // need a finished game.
  if (!ended.gameOver) return;
  if (ResultItem* row = rowOf(ended.gameWinnerSeat)) row->setWinner();
  // Seat 0 is the local player, so its win picks the winning screen.
  const bool meWin = ended.gameWinnerSeat == 0;
  if (engine::Node* screen = meWin ? winAnimationScreen : looseAnimationScreen) {
    screen->setActive(true);
    kit::scaleNode(*this, *screen, 0.4f, 1.0f, 0.6f).setEase(engine::Ease::OutBounce);
  }
}

void UIGameOverPanel::showNewGameOffer(bool affordable) {
  if (!affordable) {
    if (mNewGameBtn) mNewGameBtn->node().setActive(false);
    if (mNewGameNoticeText) {
      mNewGameNoticeText->setText(localize(LKeys::NEWGAMENOCOINS));
      mNewGameNoticeText->node().setActive(true);
    }
    return;
  }
  if (!mNewGameBtn) return;
  mNewGameBtn->node().setActive(true);
  // Chosen at each offer, as the play mode can differ from game to game: a table with friends
  // offers a rematch.
  mNewGameBtn->setCaption(
      localize(GameConsts::PLAY_MODE == game::PlayMode::PlayWithFriends ? LKeys::REMATCH : LKeys::NEWGAME));
}

void UIGameOverPanel::onNewGameEventRecvd(int sec) {
  if (!mNewGameNoticeText) return;
  // The size and colour tags open after the localized words, so they style just the number.
  mNewGameNoticeText->setText(localize(LKeys::NEWGAMESTARTS) + " <size=35><#FFFF00>" + std::to_string(sec));
  mNewGameNoticeText->node().setActive(true);
}

const std::string& UIGameOverPanel::noticeText() const {
  // Outlives the call, so a reference can be returned even when the panel has no notice label.
  static const std::string none;
  return mNewGameNoticeText ? mNewGameNoticeText->text() : none;
}

bool UIGameOverPanel::noticeShown() const { return mNewGameNoticeText && mNewGameNoticeText->node().activeSelf(); }
bool UIGameOverPanel::newGameShown() const { return mNewGameBtn && mNewGameBtn->node().activeSelf(); }

}  // namespace scenes
