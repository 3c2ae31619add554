/*
 * Shows and hides a panel either at once or through a tweened move, with Game::tweeningUI as the
 * lock shared between panels. An animated show or close takes the lock, and its end callback gives
 * it back. mTransitionRunning records that this screen holds it, so HideNow and onDestroy release
 * the lock only when it is theirs.
 */
#include "frontend/ui/UIScreen.h"

#include "audio/AudioClips.h"
#include "engine/core/Node.h"
#include "frontend/ui/BannerAd.h"
#include "frontend/ui/PanelTransition.h"
#include "frontend/ui/UISound.h"
#include "services/Game.h"

namespace game::frontend {

bool UIScreen::IsActive() const { return !isDestroying() && node().activeSelf(); }

engine::ui::CanvasGroup& UIScreen::canvasGroup() {
  if (!mGroup) {
    auto* group = node().getComponent<engine::ui::CanvasGroup>();
    // A panel built without a group gets one here, so callers can rely on the reference.
    mGroup = engine::refTo(group != nullptr ? *group : node().addComponent<engine::ui::CanvasGroup>());
  }
  return *mGroup;
}

engine::ui::RectTransform& UIScreen::myRect() {
  if (!mRect) mRect = engine::refTo(engine::ui::rectOf(node()));
  return *mRect;
}

void UIScreen::endTransition() {
  mTransitionRunning = false;
  Game::tweeningUI = false;
}

void UIScreen::ShowScreen(std::function<void()> callback) {
  if (Game::tweeningUI) return;
  activeScreen = engine::refTo(*this);
  if (!hasEntryAnimation) {
    Game::tweeningUI = false;
    // An earlier animated close may have left the panel at panelExitPos.
    myRect().setAnchoredPosition({0.0f, 0.0f});
    node().setActive(true);
    canvasGroup().setAlpha(1.0f);
    Game::SetUIState(screenName);
    if (callback) callback();
    return;
  }
  playUISound(AudioClips::Slide);
  node().setActive(true);
  InitScreen();
  Game::tweeningUI = true;
  mTransitionRunning = true;
  const PanelMove move{panelEntryPos,       {0.0f, 0.0f},         0.0f, 1.0f, SCREENANIMATIONTIME,
                       SCREENANIMATIONTIME, engine::Ease::OutCirc};
  runPanelMove(tweens(), myRect(), canvasGroup(), move, [this, callback = std::move(callback)] {
    // Released before the callback, which may itself start a transition that would otherwise be
    // dropped.
    endTransition();
    Game::SetUIState(screenName);
    if (callback) callback();
  });
}

void UIScreen::CloseScreen(bool forceClose, std::function<void()> callback) {
  if (Game::tweeningUI) return;
  if (!hasExitAnimation) {
    Game::tweeningUI = false;
    canvasGroup().setAlpha(0.0f);
    node().setActive(false);
    if (callback) callback();
    return;
  }
  if (IsActive() && !forceClose) {
    Game::tweeningUI = true;
    mTransitionRunning = true;
    const PanelMove move{{0.0f, 0.0f}, panelExitPos, 1.0f, 0.0f, SCREENEXITTIME, SCREENEXITTIME, engine::Ease::InCirc};
    runPanelMove(tweens(), myRect(), canvasGroup(), move, [this, callback = std::move(callback)] {
      endTransition();
      // Switched off only after the slide, so the panel stays visible during it, and before the
      // callback, so the callback finds it inactive.
      node().setActive(false);
      if (callback) callback();
    });
    return;
  }
  // A forced close, or one of a panel already off, ends at once and still runs the callback.
  Game::tweeningUI = false;
  node().setActive(false);
  if (callback) callback();
}

void UIScreen::HideNow() {
  stopPanelMove(tweens(), myRect(), canvasGroup());
  // The stopped move makes no end call, so the lock has to be released here.
  if (mTransitionRunning) endTransition();
  canvasGroup().setAlpha(0.0f);
  node().setActive(false);
}

void UIScreen::InitScreen() { BannerAd::show(showBannerAd); }

void UIScreen::ResetScreen() { canvasGroup().setAlpha(0.0f); }

void UIScreen::onDestroy() {
  // A scene that goes away in the middle of a transition must not leave the
  // next scene's interface frozen.
  if (mTransitionRunning) endTransition();
}

}  // namespace game::frontend
