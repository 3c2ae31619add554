#pragma once
// A full-screen panel named by a UIScreens value. It slides and fades in from
// panelEntryPos and out to panelExitPos. One flag, Game::tweeningUI, guards
// every screen and window transition: a request made while one runs is
// dropped and its callback never runs.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "services/UIStates.h"

namespace game::frontend {

class UIScreen : public engine::Component {
 public:
  static constexpr float SCREENANIMATIONTIME = 0.5f;
  static constexpr float SCREENEXITTIME = 0.25f;

  explicit UIScreen(UIScreens screenName = UIScreens::SplashScreen) : screenName(screenName) {}

  // The screen last asked to show, in whichever scene; empty once it is gone.
  static inline engine::Ref<UIScreen> activeScreen;

  UIScreens screenName;
  engine::Vec2 panelEntryPos{0.0f, 0.0f};
  engine::Vec2 panelExitPos{0.0f, 0.0f};
  bool hasEntryAnimation = true;
  bool hasExitAnimation = true;
  bool showBannerAd = true;

  bool hasBannerAd() const { return showBannerAd; }
  // The panel is switched on.
  bool IsActive() const;
  engine::ui::CanvasGroup& canvasGroup();
  engine::ui::RectTransform& myRect();

  void ShowScreen(std::function<void()> callback);
  void CloseScreen(bool forceClose, std::function<void()> callback);
  // Hides the panel at once, stopping its transition; no callback.
  void HideNow();
  virtual void InitScreen();
  virtual void ResetScreen();

 protected:
  void onDestroy() override;

 private:
  void endTransition();

  engine::Ref<engine::ui::CanvasGroup> mGroup;
  engine::Ref<engine::ui::RectTransform> mRect;
  bool mTransitionRunning = false;
};

}  // namespace game::frontend
