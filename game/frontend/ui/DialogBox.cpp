/*
 * Passes static calls on to the one dialog of the box held in mInst. Calls that show something,
 * and those that hide or retext the overlay, go through messageBox, which builds the dialog from
 * the template when there is none yet. Closing calls and the state queries go through existingBox,
 * so they never build one. Each entry point does nothing, or answers false, when no dialog can be
 * had.
 */
#include "frontend/ui/DialogBox.h"

#include "audio/AudioClips.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "frontend/ui/DialogView.h"
#include "frontend/ui/UISound.h"

namespace game::frontend {

namespace {
constexpr int kDialogSortOrder = 1000;
}

DialogBox& DialogBox::create(engine::Scene& scene) {
  engine::Node& root = scene.createNode("DialogBox");
  // The dialog's layers stretch to their parent, so the root has to fill the screen for the
  // backdrops to cover it.
  engine::ui::rectOf(root).stretch();
  root.addComponent<engine::render::Canvas>().setSortOrder(kDialogSortOrder);
  return root.addComponent<DialogBox>();
}

void DialogBox::awake() {
  // The latest box to wake takes over the static calls.
  mInst = this;
  // A template that is already set is kept; the standard view is only the fallback.
  if (!dialogTemplate) dialogTemplate = [](engine::Node& parent) { return &buildDialogView(parent); };
}

void DialogBox::onDestroy() {
  // Another box may have taken over since, and its pointer must survive this one's end.
  if (mInst == this) mInst = nullptr;
}

Dialog* DialogBox::existingBox() { return mInst != nullptr ? mInst->mBox.get() : nullptr; }

Dialog* DialogBox::messageBox() {
  if (mInst == nullptr) return nullptr;
  // The template runs only when this reference is empty, so later calls share one dialog along
  // with its state.
  if (Dialog* box = mInst->mBox.get()) return box;
  if (!mInst->dialogTemplate) return nullptr;
  engine::Node* made = mInst->dialogTemplate(mInst->node());
  Dialog* dialog = made != nullptr ? made->getComponent<Dialog>() : nullptr;
  if (dialog == nullptr) {
    engine::log::message("No message box found");
    // The node was already made under the box, so it is removed rather than left there without a
    // Dialog.
    if (made != nullptr) made->destroy();
    // With the template cleared, later calls stop at the check above instead of building, failing
    // and logging again.
    mInst->dialogTemplate = nullptr;
    return nullptr;
  }
  mInst->mChild = engine::refTo(*made);
  mInst->mBox = engine::refTo(*dialog);
  return dialog;
}

void DialogBox::Show(const std::string& title, const std::string& body, const std::string& ok, Dialog::Handler callback,
                     bool /*showNativeAd*/, bool autoClose, float /*closeDelay*/) {
  if (mInst == nullptr) return;
  if (autoClose) mInst->invoke("HideDialogIfAutoCloseEnabled", kAutoCloseDelay, [] { HideDialogIfAutoCloseEnabled(); });
  playUISound(AudioClips::Slide);
  playUISound(AudioClips::ButtonTap);
  Dialog* dialog = messageBox();
  // The sounds have played by now, so a request dropped here is still heard.
  if (dialog == nullptr || dialog->showingDialog) return;
  dialog->ShowOk(title, body, ok, std::move(callback), autoClose);
}

void DialogBox::Show(const std::string& title, const std::string& body, const std::string& yes, const std::string& no,
                     Dialog::Handler callback, bool /*showNativeAd*/, bool showCancelButton, bool skipCallbackDelay) {
  Dialog* dialog = messageBox();
  if (dialog == nullptr) return;
  // The overlay goes before the check for an open dialog, so it is hidden even when this request
  // is then dropped.
  if (dialog->showingLoading) dialog->HideLoadingScreen();
  playUISound(AudioClips::Slide);
  playUISound(AudioClips::Slide);
  if (dialog->showingDialog) return;
  dialog->ShowYesNo(title, body, yes, no, std::move(callback), showCancelButton, skipCallbackDelay);
}

void DialogBox::ShowLoadingScreen(const std::string& status, bool canCancel, std::function<void()> cancelCallback,
                                  bool /*showNativeAd*/, bool hideLoadingWheel) {
  if (Dialog* dialog = messageBox())
    dialog->ShowLoadingScreen(status, canCancel, std::move(cancelCallback), hideLoadingWheel);
}

void DialogBox::HideLoadingScreen() {
  // Goes through messageBox, so hiding an overlay before anything was shown builds the dialog
  // first.
  if (Dialog* dialog = messageBox()) dialog->HideLoadingScreen();
}

void DialogBox::UpdateLoadingScreenText(const std::string& status) {
  if (Dialog* dialog = messageBox()) dialog->UpdateLoadingScreenText(status);
}

void DialogBox::ShowToastMessage(const std::string& message, float showDuration) {
  if (Dialog* dialog = messageBox()) dialog->ShowToastMessage(message, showDuration);
}

void DialogBox::CloseDialogWithCancelCallback() {
  if (Dialog* dialog = existingBox()) dialog->CloseWithCancelCallback();
}

void DialogBox::ForceCloseDialogWithCancelCallback() {
  if (Dialog* dialog = existingBox()) dialog->ForceCloseWithCancelCallback();
}

void DialogBox::HideDialogIfAutoCloseEnabled() {
  if (Dialog* dialog = existingBox()) dialog->HideIfAutoClose();
}

bool DialogBox::showingDialog() {
  const Dialog* dialog = existingBox();
  return dialog != nullptr && dialog->showingDialog;
}

bool DialogBox::showingLoadingScreen() {
  const Dialog* dialog = existingBox();
  return dialog != nullptr && dialog->showingLoading;
}

}  // namespace game::frontend
