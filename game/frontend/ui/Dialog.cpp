/*
 * Runs three layers: the question dialog, the loading screen and the toast. Opening a dialog or a
 * new loading screen first clears both of those through HideAll, while the toast lives on its own
 * timer. A button press goes through Answer, the fade and Deliver, which hides everything before
 * it calls the stored handler. Fades are keyed by their canvas group, so cancelling a group's
 * tween also drops the step that was to follow it.
 */
#include "frontend/ui/Dialog.h"

#include "audio/AudioClips.h"
#include "engine/core/Node.h"
#include "engine/core/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiServices.h"
#include "engine/ui/UiTweens.h"
#include "frontend/ui/TextCase.h"
#include "frontend/ui/UISound.h"

namespace game::frontend {

namespace {

// Where the panel waits, out of sight, until its enter animation takes it.
constexpr engine::Vec2 kPanelParkedPosition{0.0f, 1000.0f};

void setText(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
  if (auto* l = label.get()) l->setText(text);
}

void setShown(const engine::Ref<engine::Node>& node, bool shown) {
  if (auto* n = node.get()) n->setActive(shown);
}

template <class T>
void setShown(const engine::Ref<T>& component, bool shown) {
  if (auto* c = component.get()) c->node().setActive(shown);
}

// Fades a layer in from nothing, switching it on first.
void fadeIn(engine::Tweens& tweens, engine::Node* layer, engine::ui::CanvasGroup* group) {
  if (layer == nullptr || group == nullptr) return;
  // An earlier fade-out may still be running, and its last step would switch the layer off again.
  // Alpha is zeroed before the layer is activated so that it does not flash.
  tweens.cancel(group);
  group->setAlpha(0.0f);
  layer->setActive(true);
  engine::ui::fadeGroup(tweens, *group, 1.0f, Dialog::TWEENSPEED).setEase(engine::Ease::OutCirc);
}

}  // namespace

void Dialog::onEnable() {
  if (auto* input = engine::ui::inputSystem())
    mBackToken = input->onBackKey.subscribe([this] { mBackReleased = true; });
}

void Dialog::onDisable() {
  if (auto* input = engine::ui::inputSystem()) input->onBackKey.unsubscribe(mBackToken);
  // A press not yet handled is forgotten, so it cannot act when the dialog is enabled again.
  mBackReleased = false;
}

// The key event only raises a flag, so until this point of the frame the loading screen still
// counts as showing for others who ask. Several presses in one frame count as one.
void Dialog::lateUpdate() {
  if (!mBackReleased) return;
  mBackReleased = false;
  OnBackKey();
}

// Only a cancellable loading screen reacts here. The callback is moved into the timer, so a
// loading screen opened during the delay can store its own without replacing it.
void Dialog::OnBackKey() {
  if (!showingLoading || !canCancelLoadingScreen) return;
  auto cancel = std::move(cancelLoadingScreenCallback);
  cancelLoadingScreenCallback = nullptr;
  HideLoadingScreen();
  invoke("cancelLoadingScreen", kCancelLoadingDelay, [cancel = std::move(cancel)] {
    if (cancel) cancel();
  });
}

bool Dialog::showingToast() const { return toastScreen && toastScreen->activeSelf(); }

// Hides at once, without a fade. The fades are cancelled first, because a pending one could later
// deliver an answer or hide a dialog opened since. The stored callback is not touched: callers
// take it out before or set it after.
void Dialog::HideAll() {
  if (auto* group = dialogScreenCanvasGroup.get()) tweens().cancel(group);
  if (auto* group = loadingScreenCanvasGroup.get()) tweens().cancel(group);
  setShown(okButton, false);
  setShown(yesButton, false);
  setShown(noButton, false);
  setShown(cancelButton, false);
  setShown(dialogPanel, false);
  setShown(dialogScreen, false);
  setShown(loadingScreen, false);
  showingDialog = false;
  showingLoading = false;
  canCancelLoadingScreen = false;
  mAnswering = false;
}

void Dialog::ShowDialogLayer(const std::string& titleText, const std::string& bodyText) {
  showingDialog = true;
  setText(title, toUpperCase(titleText));
  setText(body, bodyText);
  fadeIn(tweens(), dialogScreen.get(), dialogScreenCanvasGroup.get());
  if (auto* panel = dialogPanel.get()) {
    // The panel is parked before it is activated, so it is not seen in its old place before the
    // animation moves it.
    engine::ui::rectOf(*panel).setAnchoredPosition(kPanelParkedPosition);
    panel->setActive(true);
  }
  if (auto* animator = dialogPanelAnimator.get()) animator->Play(kDialogEnterState);
}

void Dialog::ShowOk(const std::string& titleText, const std::string& bodyText, const std::string& ok, Handler handler,
                    bool autoClose) {
  HideAll();
  callback = std::move(handler);
  // Reset here because an earlier ShowYesNo may have left it true.
  skipCallbackDelay = false;
  setText(okButtonText, ok);
  setShown(cancelButton, false);
  setShown(okButton, !autoClose);
  ShowDialogLayer(titleText, bodyText);
}

// With skipDelay only a yes is delivered at once; a no still waits for the fade.
void Dialog::ShowYesNo(const std::string& titleText, const std::string& bodyText, const std::string& yes,
                       const std::string& no, Handler handler, bool showCancelButton, bool skipDelay) {
  HideAll();
  callback = std::move(handler);
  skipCallbackDelay = skipDelay;
  setText(yesButtonText, yes);
  setText(noButtonText, no);
  setShown(yesButton, true);
  setShown(noButton, true);
  setShown(cancelButton, showCancelButton);
  ShowDialogLayer(titleText, bodyText);
}

void Dialog::FadeDialogOut(std::function<void()> done) {
  if (auto* animator = dialogPanelAnimator.get()) animator->Play(kDialogExitState);
  auto* group = dialogScreenCanvasGroup.get();
  if (group == nullptr) {
    // With nothing to fade the next step runs immediately, so the answer still arrives.
    if (done) done();
    return;
  }
  tweens().cancel(group);
  engine::ui::fadeGroup(tweens(), *group, 0.0f, TWEENSPEED)
      .setEase(engine::Ease::InOutQuad)
      .onComplete(std::move(done));
}

void Dialog::Answer(bool response) {
  // One answer per dialog, however quickly the buttons are pressed.
  if (!showingDialog || mAnswering) return;
  // Stays set until HideAll clears it, which makes the next dialog answerable.
  mAnswering = true;
  playUISound(AudioClips::Slide);
  if (response && skipCallbackDelay) {
    // The answer goes out now; delivering hides the dialog, which also ends
    // the fade, so a dialog the handler opens is not faded away with it.
    FadeDialogOut(nullptr);
    Deliver(true);
    return;
  }
  FadeDialogOut([this, response] { Deliver(response); });
}

// The handler is taken out and the dialog hidden before the call, so a handler may open another
// dialog without having it wiped afterwards. The second argument is false for a pressed button and
// true for a cancel.
void Dialog::Deliver(bool response) {
  Handler handler = std::move(callback);
  callback = nullptr;
  HideAll();
  if (handler) handler(response, false);
}

void Dialog::CloseWithCancelCallback() {
  if (!showingDialog || mAnswering) return;
  mAnswering = true;
  Handler handler = std::move(callback);
  callback = nullptr;
  FadeDialogOut([this] { HideAll(); });
  // The handler runs while the fade is still going. If it opens a new dialog, the HideAll there
  // cancels this fade together with its closing step.
  if (handler) handler(false, true);
}

// Does not wait for an answer in progress: a no whose fade is still running is reported as a
// cancel, and HideAll drops its pending delivery.
void Dialog::ForceCloseWithCancelCallback() {
  Handler handler = showingDialog ? std::move(callback) : nullptr;
  callback = nullptr;
  HideAll();
  if (handler) handler(false, true);
}

void Dialog::ShowLoadingScreen(const std::string& status, bool canCancel, std::function<void()> cancelCallback,
                               bool hideLoadingWheel) {
  playUISound(AudioClips::Slide);
  // While a loading screen is up, a second call changes only its text; the first call's cancel
  // settings stay.
  if (showingLoading) {
    setText(loadingText, status);
    return;
  }
  HideAll();
  showingLoading = true;
  canCancelLoadingScreen = canCancel;
  cancelLoadingScreenCallback = std::move(cancelCallback);
  setShown(loadingWheel, !hideLoadingWheel);
  setShown(cancelLoadingButton, false);
  setText(loadingText, status);
  fadeIn(tweens(), loadingScreen.get(), loadingScreenCanvasGroup.get());
  if (auto* wheel = loadingWheelAnimator.get()) wheel->Play(kLoadingWheelState);
}

void Dialog::HideLoadingScreen() {
  // The flags drop at once while the layer stays visible until its fade ends. A loading screen
  // opened meanwhile cancels that fade, so it is not hidden by it.
  showingLoading = false;
  canCancelLoadingScreen = false;
  auto* layer = loadingScreen.get();
  auto* group = loadingScreenCanvasGroup.get();
  if (layer == nullptr || group == nullptr || !layer->activeSelf()) return;
  tweens().cancel(group);
  engine::ui::fadeGroup(tweens(), *group, 0.0f, TWEENSPEED).setEase(engine::Ease::InOutQuad).onComplete([this] {
    setShown(loadingScreen, false);
  });
}

void Dialog::UpdateLoadingScreenText(const std::string& status) { setText(loadingText, status); }

void Dialog::ShowToastMessage(const std::string& message, float showDuration) {
  playUISound(AudioClips::Slide);
  setText(toastText, message);
  auto* layer = toastScreen.get();
  auto* group = toastScreenCanvasGroup.get();
  if (layer == nullptr || group == nullptr) return;
  tweens().cancel(group);
  // A toast that is still visible keeps its alpha, so a new message replaces the old one without a
  // blink.
  if (!layer->activeSelf()) group->setAlpha(0.0f);
  layer->setActive(true);
  engine::ui::fadeGroup(tweens(), *group, 1.0f, TWEENSPEED).setEase(engine::Ease::OutCirc);
  // Each message restarts the clock: one of 2.5 seconds shown 2 seconds after another stays until
  // 4.5.
  cancelInvoke("hideToast");
  invoke("hideToast", showDuration, [this] {
    auto* toastGroup = toastScreenCanvasGroup.get();
    if (toastGroup == nullptr) return;
    tweens().cancel(toastGroup);
    engine::ui::fadeGroup(tweens(), *toastGroup, 0.0f, TWEENSPEED).setEase(engine::Ease::InOutQuad).onComplete([this] {
      setShown(toastScreen, false);
    });
  });
}

}  // namespace game::frontend
