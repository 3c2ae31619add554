#pragma once
// The base of the scene controllers: holds the scene's screens and windows,
// keeps at most one screen and one window up, and hands the back key to
// HandleBack() once a frame.
//
//   controller.screens.push_back(engine::refTo(mainMenu));
//   controller.ShowScreen(UIScreens::MainMenuScreen, [] { ... }, false);
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "frontend/ui/UIScreen.h"
#include "frontend/ui/UIWindow.h"
#include "services/UIStates.h"

namespace game::frontend {

class UIController : public engine::Component {
 public:
  using Callback = std::function<void()>;

  std::vector<engine::Ref<UIScreen>> screens;
  std::vector<engine::Ref<UIWindow>> windows;

  // Runs when the controller starts: loads the texts and hides every panel.
  virtual void InitApp();
  // The back key; the base does nothing.
  virtual void HandleBack() {}

  // Closes the screen that is up (if any), then shows this one.
  void ShowScreen(UIScreens screenName, Callback callback, bool forceClose);
  // Shows the screen without closing anything.
  void ShowScreen(UIScreens screenName, Callback callback);
  void HideScreen(UIScreens state, bool forceClose, Callback callback);
  // Closes the window that is up (if any), then shows this one.
  void ShowWindow(UIWindows windowName, Callback callback, bool forceClose);
  void HideWindow(UIWindows windowName, Callback callback);
  // At once and without callbacks.
  void HideAllScreens();
  void HideAllWindows(bool forceClose);

  UIScreen* GetScreen(UIScreens state) const;
  UIWindow* GetWindow(UIWindows type) const;
  bool IsAnyWindowOpen() const;

  // False without network reachability; with showDialog the player is told,
  // and noInternetCallback runs once the dialog is answered.
  bool CheckIfConnectedToInternet(bool showDialog, Callback noInternetCallback);
  // False unless the backend login succeeded during this run; with showDialog
  // the player is told, and loginCallback runs once the dialog is answered.
  bool CheckIfLoggedInToCurrentSession(bool showDialog, Callback loginCallback);

 protected:
  void start() override { InitApp(); }
  void onEnable() override;
  void onDisable() override;
  void update() override;
  // Game::onUIStateChangedEvent while enabled; the base does nothing.
  virtual void OnUIStateChanged(UIScreens) {}

 private:
  UIScreen* screenUp() const;
  UIWindow* windowUp() const;
  void showWindowNow(UIWindows windowName, Callback callback);

  engine::EventToken mStateToken;
  engine::EventToken mBackToken;
  bool mBackReleased = false;
};

}  // namespace game::frontend
