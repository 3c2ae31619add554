/*
 * Slides and fades a panel in or out and hands the banner between window and screen. ShowWindow
 * activates the node and starts the move in; CloseWindow moves it out and deactivates the node at
 * the end. Both return without calling their callback while Game::tweeningUI is set, and
 * mTransitionRunning records that this window set it.
 */
#include "frontend/ui/UIWindow.h"

#include "audio/AudioClips.h"
#include "engine/core/Node.h"
#include "frontend/ui/BannerAd.h"
#include "frontend/ui/PanelTransition.h"
#include "frontend/ui/UIScreen.h"
#include "frontend/ui/UISound.h"
#include "services/Game.h"

namespace game::frontend {

namespace {

// While no window is up, the banner is the active screen's to decide.
void bannerFollowsActiveScreen() {
  const UIScreen* screen = UIScreen::activeScreen.get();
  BannerAd::show(screen != nullptr && screen->hasBannerAd());
}

}  // namespace

bool UIWindow::IsActive() const { return !isDestroying() && node().activeSelf(); }

engine::ui::CanvasGroup& UIWindow::canvasGroup() {
  // A node without a CanvasGroup gets one on first use, since the fade needs it.
  if (!mGroup) {
    auto* group = node().getComponent<engine::ui::CanvasGroup>();
    mGroup = engine::refTo(group != nullptr ? *group : node().addComponent<engine::ui::CanvasGroup>());
  }
  return *mGroup;
}

engine::ui::RectTransform& UIWindow::myTrans() {
  if (!mRect) mRect = engine::refTo(engine::ui::rectOf(node()));
  return *mRect;
}

void UIWindow::endTransition() {
  mTransitionRunning = false;
  Game::tweeningUI = false;
}

void UIWindow::ShowWindow(std::function<void()> callback) {
  if (Game::tweeningUI) return;
  activeWindow = engine::refTo(*this);
  playUISound(AudioClips::Slide);
  node().setActive(true);
  InitWindow();
  Game::tweeningUI = true;
  mTransitionRunning = true;
  const PanelMove move{panelEntryPos,       {0.0f, 0.0f},         0.0f, 1.0f, WINDOWANIMATIONTIME,
                       WINDOWANIMATIONTIME, engine::Ease::OutCirc};
  runPanelMove(tweens(), myTrans(), canvasGroup(), move, [this, callback = std::move(callback)] {
    endTransition();
    if (callback) callback();
  });
}

void UIWindow::CloseWindow(bool forceClose, std::function<void()> callback) {
  if (Game::tweeningUI) return;
  // Done before the move, so the banner changes when closing starts, not when it ends.
  bannerFollowsActiveScreen();
  if (IsActive() && !forceClose) {
    Game::tweeningUI = true;
    mTransitionRunning = true;
    const PanelMove move{{0.0f, 0.0f},      panelExitPos,        1.0f, 0.0f, WINDOWANIMATIONTIME,
                         WINDOWFADEOUTTIME, engine::Ease::InCirc};
    runPanelMove(tweens(), myTrans(), canvasGroup(), move, [this, callback = std::move(callback)] {
      endTransition();
      // The guard is cleared and the node inactive before the callback runs, so the callback can
      // open another window at once.
      node().setActive(false);
      if (callback) callback();
    });
    return;
  }
  stopPanelMove(tweens(), myTrans(), canvasGroup());
  Game::tweeningUI = false;
  node().setActive(false);
  if (callback) callback();
}

void UIWindow::InitWindow() { BannerAd::show(showBannerAd); }

void UIWindow::onDestroy() {
  // Releases the shared guard only if this window holds it; left set, it would make later
  // ShowWindow and CloseWindow calls return at once.
  if (mTransitionRunning) endTransition();
}

}  // namespace game::frontend
