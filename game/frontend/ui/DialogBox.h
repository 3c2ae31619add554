#pragma once
// The static front of the scene's dialog: a message dialog with one button or
// with Yes and No, the loading overlay and the toast, reachable from anywhere.
// When the scene has no DialogBox nothing is shown and no handler runs.
//
//   DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), body, Game::GetLocTxt(LKeys::OK),
//                   [](bool response, bool didCancel) { ... });
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "frontend/ui/Dialog.h"

namespace engine {
class Scene;
}

namespace game::frontend {

class DialogBox : public engine::Component {
 public:
  using Template = std::function<engine::Node*(engine::Node& parent)>;

  static inline DialogBox* mInst = nullptr;
  static constexpr double kAutoCloseDelay = 2.0;

  // Builds the dialog under the box on first use; the standard look unless
  // replaced. A template whose node has no Dialog is dropped for good.
  Template dialogTemplate;
  engine::Ref<engine::Node> mChild;
  engine::Ref<Dialog> mBox;

  // A root of the scene drawn above every other, holding the box.
  static DialogBox& create(engine::Scene& scene);

  // The dialog, made on first use; null without a box or a usable template.
  static Dialog* messageBox();

  static void Show(const std::string& title, const std::string& body, const std::string& ok, Dialog::Handler callback,
                   bool showNativeAd = false, bool autoClose = false, float closeDelay = 0.0f);
  static void Show(const std::string& title, const std::string& body, const std::string& yes, const std::string& no,
                   Dialog::Handler callback, bool showNativeAd, bool showCancelButton, bool skipCallbackDelay);
  static void ShowLoadingScreen(const std::string& status, bool canCancel = false,
                                std::function<void()> cancelCallback = nullptr, bool showNativeAd = false,
                                bool hideLoadingWheel = false);
  static void HideLoadingScreen();
  static void UpdateLoadingScreenText(const std::string& status);
  static void ShowToastMessage(const std::string& message, float showDuration);
  static void CloseDialogWithCancelCallback();
  static void ForceCloseDialogWithCancelCallback();
  static void HideDialogIfAutoCloseEnabled();

  static bool showingDialog();
  static bool showingLoadingScreen();

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  // The dialog if one was made; never makes one.
  static Dialog* existingBox();
};

}  // namespace game::frontend
