#pragma once
// A panel shown over the current screen, named by a UIWindows value. It
// slides and fades in from panelEntryPos and out to panelExitPos, under the
// same Game::tweeningUI guard as the screens.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "services/UIStates.h"

namespace game::frontend {

class UIWindow : public engine::Component {
 public:
  static constexpr float WINDOWANIMATIONTIME = 0.5f;
  static constexpr float WINDOWFADEOUTTIME = 0.4f;

  explicit UIWindow(UIWindows windowName = UIWindows::GuestLoginWindow) : windowName(windowName) {}

  // The window last asked to show, in whichever scene; empty once it is gone.
  static inline engine::Ref<UIWindow> activeWindow;

  UIWindows windowName;
  engine::Vec2 panelEntryPos{0.0f, 0.0f};
  engine::Vec2 panelExitPos{0.0f, 0.0f};
  bool showBannerAd = true;

  bool hasBannerAd() const { return showBannerAd; }
  bool IsActive() const;
  engine::ui::CanvasGroup& canvasGroup();
  engine::ui::RectTransform& myTrans();

  void ShowWindow(std::function<void()> callback);
  void CloseWindow(bool forceClose) { CloseWindow(forceClose, nullptr); }
  void CloseWindow(bool forceClose, std::function<void()> callback);
  virtual void InitWindow();

 protected:
  void onDestroy() override;

 private:
  void endTransition();

  engine::Ref<engine::ui::CanvasGroup> mGroup;
  engine::Ref<engine::ui::RectTransform> mRect;
  bool mTransitionRunning = false;
};

}  // namespace game::frontend
