#pragma once
// The one message dialog of a scene (OK, or Yes and No), its loading overlay
// and its toast. Reached through DialogBox; built by the dialog template,
// which fills the references below.
//
// Rules: a message dialog asked for while one is up is dropped and its
// handler never runs; showing a dialog or the overlay first hides the other;
// every fade lasts TWEENSPEED; the back key cancels a cancellable overlay.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "frontend/ui/DialogAnimator.h"
#include "frontend/ui/UIButton.h"

namespace game::frontend {

class Dialog : public engine::Component {
 public:
  using Handler = std::function<void(bool response, bool didCancel)>;

  static constexpr float TWEENSPEED = 0.5f;
  static constexpr double kCancelLoadingDelay = 0.5;

  // --- parts, set by the template
  engine::Ref<engine::ui::Text> title, body;
  engine::Ref<UIButton> okButton, yesButton, noButton;
  engine::Ref<engine::ui::Text> okButtonText, yesButtonText, noButtonText;
  engine::Ref<engine::Node> loadingScreen, toastScreen;
  engine::Ref<engine::ui::Text> loadingText, toastText;
  engine::Ref<engine::Node> dialogScreen, dialogPanel, cancelButton;
  engine::Ref<engine::ui::CanvasGroup> loadingScreenCanvasGroup, dialogScreenCanvasGroup, toastScreenCanvasGroup;
  engine::Ref<DialogAnimator> dialogPanelAnimator, loadingWheelAnimator;
  engine::Ref<engine::Node> loadingWheel, cancelLoadingButton;

  // --- state
  Handler callback;
  bool showingDialog = false;
  bool skipCallbackDelay = false;
  bool showingLoading = false;
  bool canCancelLoadingScreen = false;
  std::function<void()> cancelLoadingScreenCallback;

  bool showingDialogScreen() const { return showingDialog; }
  bool showingLoadingScreen() const { return showingLoading; }
  bool showingToast() const;

  // The caller has made sure no dialog is up.
  void ShowOk(const std::string& titleText, const std::string& bodyText, const std::string& ok, Handler handler,
              bool autoClose);
  void ShowYesNo(const std::string& titleText, const std::string& bodyText, const std::string& yes,
                 const std::string& no, Handler handler, bool showCancelButton, bool skipDelay);

  // The buttons: OK and Yes answer true, No false.
  void OnOk() { Answer(true); }
  void OnYes() { Answer(true); }
  void OnNo() { Answer(false); }

  void CloseWithCancelCallback();
  void ForceCloseWithCancelCallback();
  // Hides the dialog at once; its handler is dropped unanswered.
  void HideIfAutoClose() {
    callback = nullptr;
    HideAll();
  }

  void ShowLoadingScreen(const std::string& status, bool canCancel, std::function<void()> cancelCallback,
                         bool hideLoadingWheel);
  void HideLoadingScreen();
  void UpdateLoadingScreenText(const std::string& status);
  void ShowToastMessage(const std::string& message, float showDuration);

  // Dialog, buttons and overlay at once; both flags cleared.
  void HideAll();

 protected:
  void onEnable() override;
  void onDisable() override;
  // After every update, so a controller's back handling in the same frame
  // still sees the overlay that the key cancels.
  void lateUpdate() override;

 private:
  void Answer(bool response);
  void Deliver(bool response);
  void ShowDialogLayer(const std::string& titleText, const std::string& bodyText);
  void FadeDialogOut(std::function<void()> done);
  void OnBackKey();

  engine::EventToken mBackToken;
  bool mBackReleased = false;
  bool mAnswering = false;
};

}  // namespace game::frontend
