/*
 * Carries the match controller's requests to what the player sees. A request goes one of three
 * ways: to a widget the scene builder filled in, to the HUD found through the game manager, or to
 * the shared dialogs through TableDialogs::instance. Each target is tested first, so a request
 * whose widget, HUD or dialog component is absent is dropped quietly. The turn hint works the
 * other way round: nobody sets it, and lateUpdate reads the table every frame to work it out.
 */
#include "scenes/TableView.h"

#include "engine/core/Node.h"
#include "engine/core/Tweens.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiServices.h"
#include "engine/ui/UiTweens.h"
#include "match/GameManager.h"
#include "match/GameScene.h"
#include "scenes/Felt.h"
#include "scenes/GameSceneUIController.h"
#include "scenes/SceneServices.h"
#include "scenes/Scenes.h"
#include "scenes/TableDialogs.h"
#include "scenes/TableSounds.h"

namespace scenes {

using localization::LKeys;

// Found anew on each call rather than kept. The result is null without a game manager, and also
// when its controller is of another type, since the cast then fails; callers have to test it.
GameSceneUIController* TableView::hud() const {
  if (!match::GameManager::instance) return nullptr;
  return dynamic_cast<GameSceneUIController*>(match::GameManager::instance->gameSceneUIController.get());
}

std::string TableView::localize(LKeys key) { return scenes::localize(key); }

void TableView::setBackground(int index) {
  // Remembers the index asked for even when there is no image or no texture for it, so mBackground
  // tells the request and not what is drawn.
  mBackground = index;
  if (!mBgImage) return;
  if (SceneServices* s = services())
    if (auto texture = feltTexture(*s, index)) mBgImage->setTexture(texture);
}

void TableView::setStockCountText(const std::string& text) {
  if (mCounterText) mCounterText->setText(text);
}

void TableView::showStock(bool shown) {
  if (mStockPile) mStockPile->setActive(shown);
}

void TableView::showDeckGlow(bool shown) {
  if (mDeckGlowAnim) mDeckGlowAnim->setShown(shown);
}

void TableView::showDiscardPileGlow(bool shown) {
  if (mDiscardPileGlowAnim) mDiscardPileGlowAnim->setShown(shown);
}

void TableView::showKnockButton(bool shown, const std::string& caption) {
  if (!mKnockButton) return;
  // Hiding leaves the old caption in place, so knockCaption() can still return text while
  // knockShown() is false.
  if (shown) mKnockButton->setCaption(caption);
  // Read before setActive changes it. The bounce then plays only when the button goes from hidden
  // to shown; a repeated call while it is up just changes the caption.
  const bool wasShown = mKnockButton->node().activeSelf();
  mKnockButton->node().setActive(shown);
  if (shown && !wasShown)
    kit::scaleNode(*this, mKnockButton->node(), 0.6f, 1.0f, 0.35f).setEase(engine::Ease::OutBounce);
}

void TableView::showPassButton(bool shown) {
  if (mPassButton) mPassButton->node().setActive(shown);
}

void TableView::setDeadwoodSum(int sum) {
  mDeadwood = sum;
  if (mKnockSumCounterText) mKnockSumCounterText->setText(std::to_string(sum));
  // Setting a sum also brings the counter up, so code that wants it hidden must call
  // showDeadwoodSum(false) after this, not before.
  if (mOppntDeadWoodSumObj && !mOppntDeadWoodSumObj->activeSelf()) mOppntDeadWoodSumObj->setActive(true);
}

void TableView::showDeadwoodSum(bool shown) {
  if (mOppntDeadWoodSumObj) mOppntDeadWoodSumObj->setActive(shown);
}

// Every profile is told yes or no, so at most one seat is lit. A number that is no seat, such as
// -1, puts both out.
void TableView::showTurnIndicator(int seat) {
  for (size_t i = 0; i < mPlayerProfiles.size(); ++i)
    if (mPlayerProfiles[i]) mPlayerProfiles[i]->setTurnIndicator(int(i) == seat);
}

void TableView::playKnockAnimation() {
  if (!mKnockAnimation) return;
  mKnockAnimation->setActive(true);
  kit::scaleNode(*this, *mKnockAnimation, 2.2f, 1.0f, 0.45f).setEase(engine::Ease::OutCubic);
  // Runs long after the 0.45 second scaling has ended, and looks at the pointer again because it
  // is called later.
  invoke("hideKnockAnimation", 1.6, [this] {
    if (mKnockAnimation) mKnockAnimation->setActive(false);
  });
}

void TableView::showProfileCanvas(bool shown) {
  if (mProfileCanvas) mProfileCanvas->setActive(shown);
}

void TableView::showSeatStatus(int seat, const std::string& text, float seconds) {
  if (seat >= 0 && size_t(seat) < mPlayerProfiles.size() && mPlayerProfiles[size_t(seat)])
    mPlayerProfiles[size_t(seat)]->updateWinType(text, seconds);
}

// Gives null for a seat other than 0 or 1 and for a profile that was not filled in, so the caller
// must test the result.
rules::SeatView* TableView::seatView(int seat) {
  if (seat < 0 || size_t(seat) >= mPlayerProfiles.size()) return nullptr;
  return mPlayerProfiles[size_t(seat)];
}

void TableView::showProgressOverlay(const std::string& text) {
  if (!mOverlayCanvas) return;
  if (mProgressText) mProgressText->setText(text);
  mOverlayCanvas->setActive(true);
}

void TableView::hideOverlay() {
  if (mOverlayCanvas) mOverlayCanvas->setActive(false);
}

void TableView::showSeatCaption(int seat, localization::LKeys caption) {
  if (seat >= 0 && size_t(seat) < mPlayerProfiles.size() && mPlayerProfiles[size_t(seat)])
    mPlayerProfiles[size_t(seat)]->showCaption(caption);
}

void TableView::showSortButton(bool shown) {
  if (mSortButton) mSortButton->node().setActive(shown);
}

// One line serves both seats, so the seat is ignored. The pending hide is cancelled first: with a
// line shown at 0 s for 3 s and another at 2 s for 3 s, the first timer would take the second line
// away at 3 s instead of 5 s.
void TableView::showMoveLine(int /*seat*/, const std::string& text, float seconds) {
  if (!mMoveLine || !mMoveLineText) return;
  cancelInvoke("hideMoveLine");
  mMoveLineText->setText(text);
  mMoveLine->setActive(true);
  invoke("hideMoveLine", seconds, [this] { hideMoveLine(); });
}

// Reached from the timer or directly from the match; in the second case the timer still pending is
// dropped with the line.
void TableView::hideMoveLine() {
  cancelInvoke("hideMoveLine");
  if (mMoveLine) mMoveLine->setActive(false);
}

// Returns a reference, so a missing label needs a static empty string to refer to. The text
// outlives the line's hiding; moveLineShown() tells whether it is on screen.
const std::string& TableView::moveLineText() const {
  static const std::string none;
  return mMoveLineText ? mMoveLineText->text() : none;
}

bool TableView::moveLineShown() const { return mMoveLine && mMoveLine->activeSelf(); }

void TableView::showToast(const std::string& text, float seconds) {
  if (TableDialogs::instance) TableDialogs::instance->showToast(text, seconds);
}

void TableView::showMessage(const std::string& title, const std::string& text, const std::string& button,
                            std::function<void()> onClose) {
  // Without a dialog component nothing is shown and onClose is not called.
  if (TableDialogs::instance) TableDialogs::instance->showMessage(title, text, button, std::move(onClose));
}

void TableView::showChoice(const std::string& title, const std::string& text, const std::string& yes,
                           const std::string& no, std::function<void()> onYes, std::function<void()> onNo) {
  if (TableDialogs::instance)
    TableDialogs::instance->showChoice(title, text, yes, no, std::move(onYes), std::move(onNo));
}

// Not a silent close: it takes the cancel path, so code waiting on the open dialog may be called
// back.
void TableView::closeDialogs() {
  if (TableDialogs::instance) TableDialogs::instance->cancelOpenDialog();
}

// The clipboard takes the text alone, so the subject is unused. The toast comes after the copy,
// and without a clipboard nothing is claimed.
void TableView::shareText(const std::string& /*subject*/, const std::string& text) {
  engine::Clipboard* clipboard = engine::ui::clipboard();
  if (clipboard == nullptr) return;
  clipboard->setText(text);
  showToast(localize(localization::LKeys::INVITATIONCOPIED), 3.0f);
}

void TableView::playSound(game::AudioClips clip, bool replace) { TableSounds::playEffect(clip, replace); }

void TableView::updateRound(int round) {
  if (auto* h = hud()) h->updateRound(round);
}

void TableView::updatePoints(int pointsYou, int pointsOppnt) {
  if (auto* h = hud()) h->updatePoints(pointsYou, pointsOppnt);
}

void TableView::updateBetAmount(int totalBet, bool animate) {
  if (auto* h = hud()) h->updateBetAmount(totalBet, animate);
}

void TableView::showChatButton() {
  if (auto* h = hud()) h->showChatButton();
}

void TableView::hideChatWindow() {
  if (auto* h = hud()) h->HideChatWindow();
}

void TableView::showGamePlayScreen() {
  // Asks for the screen only when another one is up, so repeated calls do not show it afresh.
  if (auto* h = hud(); h && h->currentScreen() != UIScreens::GameplayScreen) h->showScreen(UIScreens::GameplayScreen);
}

// False also when there is no HUD, so the match can tell that no result screen came up.
bool TableView::showResultScreen(int round) {
  auto* h = hud();
  return h && h->showResultScreen(round);
}

void TableView::resetResultItems() {
  if (auto* h = hud(); h && h->mGameOverPanel) h->mGameOverPanel->resetResItems();
}

void TableView::showNewGameOffer(bool affordable) {
  if (auto* h = hud(); h && h->mGameOverPanel) h->mGameOverPanel->showNewGameOffer(affordable);
}

void TableView::reloadGameScene() { loadGameTable(world()); }

void TableView::returnToMainMenu() { loadIntroScene(world()); }

const std::string& TableView::knockCaption() const {
  static const std::string none;
  return mKnockButton ? mKnockButton->caption() : none;
}

bool TableView::knockShown() const { return mKnockButton && mKnockButton->node().activeSelf(); }
bool TableView::passShown() const { return mPassButton && mPassButton->node().activeSelf(); }

void TableView::lateUpdate() {
  // A line above the hand says what the player may do now.
  if (!mTurnHint || !table || table->mPlayers.empty()) return;
  // Stays empty when neither case below holds, which clears the line: for example at seat 1 with
  // mIsMyTurn false once somebody has knocked.
  std::string hint;
  const rules::Player& you = table->mPlayers[0];
  if (table->mIsMyTurn && !table->isAutoplay()) {
    // A turn has two halves, first taking a card and then discarding one; mIsCardTaken tells which
    // is due.
    hint = you.mIsCardTaken ? localize(LKeys::DISCARDACARD) : localize(LKeys::TAKEACARD);
  } else if (table->mPlayerIndex == 1 && !table->isAnyoneKnocked()) {
    hint = localize(LKeys::OPPNTTURN);
  }
  // This runs every frame, so the label is touched only when the hint differs.
  if (hint != mTurnHint->text()) mTurnHint->setText(hint);
}

}  // namespace scenes
