// The knock button, the local knock, layoffs, the round's score and the
// settlement of a won game.
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "match/GameScene.h"
#include "services/GameConsts.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"
#include "services/ServiceHooks.h"

namespace match {

using game::AudioClips;
using game::GameConsts;
using localization::LKeys;

// The empty check comes first because the hand of YOU is read right after it. A false state hides
// the button without looking at the hand.
void GameScene::showKnockSum(bool state) {
  if (mPlayers.empty() || !state || !mPlayers[YOU].canKnock()) {
    mView->showKnockButton(false, "");
    return;
  }
  const rules::Player& you = mPlayers[YOU];
  const int count = you.getCountForKnock();
  std::string caption = mView->localize(LKeys::KNOCKFOR);
  // A count of 4 reads as the caption plus "#4". At zero the list decides: an empty mDeadWoodList
  // reads BIGGIN, one that still holds a card reads GIN.
  if (count > 0) {
    caption += " #" + std::to_string(count);
  } else {
    caption.append(1, ' ').append(mView->localize(you.mDeadWoodList.empty() ? LKeys::BIGGIN : LKeys::GIN));
  }
  mView->showKnockButton(true, caption);
}

void GameScene::delayedUpdateKnockSum() {
  localDeadwoodRefresh();
  showKnockSum(true);
}

void GameScene::onKnock() {
  if (mPlayers.empty() || !mIsMyTurn) return;
  rules::Player& you = mPlayers[YOU];
  // A knock comes after the draw, with the hand as it lies now.
  if (!you.mIsCardTaken || you.mIsKnocked) return;
  // The hand may have been rearranged since the last refresh, so the deadwood is brought up to
  // date before the round judges the knock.
  localDeadwoodRefresh();
  rules::MoveResult knocked = mModel.knock(YOU);
  if (!knocked.ok()) {
    showRefusal(knocked.refusal);
    return;
  }
  mView->hideMoveLine();

  showKnockSum(false);
  // With inHand off, isHandCardOfSeat0 turns down taps on the hand, so the player cannot change
  // the selection during the 0.6 s before the knock card is thrown. mIsMyTurn stays true, because
  // onDiscardPileTap needs it for that throw.
  for (size_t i = 0; i < mPlayers.size() && i < 2; ++i) mLooks.setInHand(mPlayers[i].mCards, false);
  stopTimers();
  mView->playSound(AudioClips::Knock, false);
  mView->playKnockAnimation();
  mRelayMgr->mNewGameTimer = mRelayMgr->NEW_MATCH_INTERVAL;
  if (mRelayMgr->isConnected()) mRelayMgr->onKnockByPlayer(you.mID);
  invoke("invokeDiscardOnKnock", 0.6, [this] { invokeDiscardOnKnock(); });
}

void GameScene::invokeDiscardOnKnock() {
  // A thrown card ends the round when it lands, in onCardDiscardComplete. With no card to throw
  // nothing lands, so the end is scheduled here.
  if (discardCardOnKnock(mPlayers[YOU])) return;
  invoke("invokeGameover", 0.6, [this] { invokeGameover(); });
}

rules::Card* GameScene::discardCardOnKnock(rules::Player& knocker) {
  rules::Card* card = knocker.getDiscardCardOnKnock();
  if (!card) return nullptr;
  // Even a card just taken from the pile may be the knock card: the round
  // allows it after a knock.
  deselectAllCards();
  mLooks.of(card).selected = true;
  onDiscardPileTap();
  return card;
}

void GameScene::invokeGameover() {
  // A connected table leaves the result to the relay; onGameOver calls onOfflineGameOver once the
  // peer's hand has come.
  if (mRelayMgr->isConnected()) {
    mRelayMgr->notifyGameOver();
    return;
  }
  onOfflineGameOver();
}

bool GameScene::isGameOver() {
  mIsGameOver = rules::isGameOver(mPlayers);
  return mIsGameOver;
}

const rules::Player* GameScene::getWinner() const { return rules::getWinner(mPlayers); }

void GameScene::updatePlayerStats(bool meWin) {
  // A game is settled once, however often its result is shown.
  if (mGameSettled) return;
  mGameSettled = true;
  if (meWin) {
    mGameSettled = false;
    payPot();
  }
  const rules::Player* winner = getWinner();
  // The pointer difference gives the winner's seat, which works because getWinner picks from
  // mPlayers itself; -1 stands for no winner.
  gameFinished.invoke(winner ? int(winner - mPlayers.data()) : -1);
}

void GameScene::updateWinAchievements() {
  auto& hooks = game::ServiceHooks::get();
  for (const char* name : {"win1game", "win5games", "win10games", "win20games"}) hooks.incrementAchievement(name, 1);
  // The new total is worked out once and used for the profile and both boards: 4 stored wins give
  // 5 in all three.
  const int won = game::PlayerPreference::gamesWon() + 1;
  game::PlayerProfile::setGamesWon(won);
  mRefs.submitStatistic("HighScoreLeaderboard", won);
  mRefs.submitStatistic("WeeklyLeaderboard", won);
}

void GameScene::TriggerPlayGameAchievements() {
  game::PlayerProfile::setGamesPlayed(game::PlayerProfile::gamesPlayed() + 1);
  game::PlayerProfile::UpdatePlayerXP(100, true);
  auto& hooks = game::ServiceHooks::get();
  for (const char* name : {"play1game", "play25games", "play50games"}) hooks.incrementAchievement(name, 1);
}

}  // namespace match
