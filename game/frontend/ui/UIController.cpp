/*
 * Sequences a scene's panels: showing one first closes whichever is up, and the new one is shown
 * from that close's callback, so the old panel is gone before the next appears. Which panel is up
 * is not stored but found by asking each one in list order. The two check functions answer at once
 * and can raise a dialog whose answer runs the caller's callback. Subscriptions last from enable
 * to disable.
 */
#include "frontend/ui/UIController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/UiServices.h"
#include "frontend/ui/DialogBox.h"
#include "localization/LKeys.h"
#include "services/Game.h"
#include "services/ServiceHooks.h"

namespace game::frontend {

using localization::LKeys;

void UIController::InitApp() {
  Game::InitLocalization();
  HideAllScreens();
  HideAllWindows(true);
}

void UIController::onEnable() {
  mStateToken = Game::onUIStateChangedEvent.subscribe([this](UIScreens state) { OnUIStateChanged(state); });
  // With no input system there is no back key to follow, and the rest of the controller works as
  // usual.
  if (auto* input = engine::ui::inputSystem())
    mBackToken = input->onBackKey.subscribe([this] { mBackReleased = true; });
}

void UIController::onDisable() {
  Game::onUIStateChangedEvent.unsubscribe(mStateToken);
  if (auto* input = engine::ui::inputSystem()) input->onBackKey.unsubscribe(mBackToken);
  // A press still waiting is dropped, so it is not acted on when the controller is enabled again.
  mBackReleased = false;
}

void UIController::update() {
  if (!mBackReleased) return;
  // Several presses between two updates count as one. The flag is cleared first, so a press raised
  // inside HandleBack() is kept for the next frame.
  mBackReleased = false;
  HandleBack();
}

UIScreen* UIController::GetScreen(UIScreens state) const {
  // The first match wins, and references that have become empty are skipped.
  for (const auto& screen : screens)
    if (screen && screen->screenName == state) return screen.get();
  return nullptr;
}

UIWindow* UIController::GetWindow(UIWindows type) const {
  for (const auto& window : windows)
    if (window && window->windowName == type) return window.get();
  return nullptr;
}

UIScreen* UIController::screenUp() const {
  for (const auto& screen : screens)
    if (screen && screen->IsActive()) return screen.get();
  return nullptr;
}

UIWindow* UIController::windowUp() const {
  for (const auto& window : windows)
    if (window && window->IsActive()) return window.get();
  return nullptr;
}

bool UIController::IsAnyWindowOpen() const { return windowUp() != nullptr; }

void UIController::ShowScreen(UIScreens screenName, Callback callback, bool forceClose) {
  UIScreen* up = screenUp();
  if (up == nullptr) {
    ShowScreen(screenName, std::move(callback));
    return;
  }
  // If another transition is running, CloseScreen drops this callback, so the new screen is not
  // shown either. The lambda is mutable so that it can move the stored callback onwards.
  up->CloseScreen(forceClose, [this, screenName, callback = std::move(callback)]() mutable {
    ShowScreen(screenName, std::move(callback));
  });
}

void UIController::ShowScreen(UIScreens screenName, Callback callback) {
  UIScreen* screen = GetScreen(screenName);
  // An unknown screen is only logged: the callback does not run, as nothing was shown.
  if (screen == nullptr) {
    engine::log::message("Error: Did not find the screen " + std::to_string(int(screenName)));
    return;
  }
  screen->ShowScreen(std::move(callback));
}

void UIController::HideScreen(UIScreens state, bool forceClose, Callback callback) {
  UIScreen* screen = GetScreen(state);
  // Here a missing screen counts as already hidden, so the callback runs and a chain waiting on it
  // goes on.
  if (screen == nullptr) {
    if (callback) callback();
    return;
  }
  screen->CloseScreen(forceClose, std::move(callback));
}

void UIController::ShowWindow(UIWindows windowName, Callback callback, bool forceClose) {
  UIWindow* up = windowUp();
  if (up == nullptr) {
    showWindowNow(windowName, std::move(callback));
    return;
  }
  // The same chaining as for screens: the new window waits for the old one's close callback.
  up->CloseWindow(forceClose, [this, windowName, callback = std::move(callback)]() mutable {
    showWindowNow(windowName, std::move(callback));
  });
}

void UIController::showWindowNow(UIWindows windowName, Callback callback) {
  UIWindow* window = GetWindow(windowName);
  if (window == nullptr) {
    engine::log::message("Error: Did not find the window " + std::to_string(int(windowName)));
    return;
  }
  window->ShowWindow(std::move(callback));
}

void UIController::HideWindow(UIWindows windowName, Callback callback) {
  UIWindow* window = GetWindow(windowName);
  // As with HideScreen, a missing window still runs the callback.
  if (window == nullptr) {
    if (callback) callback();
    return;
  }
  window->CloseWindow(false, std::move(callback));
}

void UIController::HideAllScreens() {
  for (const auto& screen : screens)
    if (screen && screen->IsActive()) screen->HideNow();
}

void UIController::HideAllWindows(bool forceClose) {
  for (const auto& window : windows)
    if (window && window->IsActive()) window->CloseWindow(forceClose);
}

bool UIController::CheckIfConnectedToInternet(bool showDialog, Callback noInternetCallback) {
  // When connected, or when showDialog is false, the callback is never called; the caller must act
  // on the returned value.
  if (Game::isConnectedToInternet()) return true;
  if (showDialog) {
    DialogBox::Show(Game::GetLocTxt(LKeys::NONET), Game::GetLocTxt(LKeys::CHECKCONNECTION), Game::GetLocTxt(LKeys::OK),
                    [callback = std::move(noInternetCallback)](bool, bool) {
                      if (callback) callback();
                    });
  }
  return false;
}

bool UIController::CheckIfLoggedInToCurrentSession(bool showDialog, Callback loginCallback) {
  if (ServiceHooks::get().backendLoggedInThisRun()) return true;
  if (showDialog) {
    DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::NOTLOGGEDINMESSAGE),
                    Game::GetLocTxt(LKeys::OK), [callback = std::move(loginCallback)](bool, bool) {
                      // Both answer values are ignored: however the dialog is answered, the
                      // callback runs.
                      if (callback) callback();
                    });
  }
  return false;
}

}  // namespace game::frontend
