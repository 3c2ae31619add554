#include "scenes/TableDialogs.h"

#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"

namespace scenes {

using engine::Node;
namespace palette = kit::palette;

void TableDialogs::awake() { instance = this; }

void TableDialogs::onDestroy() {
  if (instance == this) instance = nullptr;
}

void TableDialogs::build(Node& layer) {
  Node& modal = kit::place(layer, "Modal", {0, 0, 1280, 720});
  kit::panel(modal, {0, 0, 0, 0.55f});  // blocks the table while open
  Node& box = kit::placeAt(modal, "Box", {640, 360}, {560, 300});
  kit::panel(box, palette::panel, 24.0f, 2.0f, {1.0f, 0.8f, 0.3f, 0.5f});
  mTitle = &kit::labelAt(box, "Title", {20, 18, 520, 50}, "", 30.0f, palette::gold,
                         engine::render::HorizontalAlign::Center, true);
  mText = &kit::labelAt(box, "Text", {30, 74, 500, 130}, "", 22.0f, palette::paper);
  mFirst = &kit::button(box, "First", {90, 216, 170, 58}, palette::calm, "", 22.0f, [this] { press(0); });
  mSecond = &kit::button(box, "Second", {300, 216, 170, 58}, {0.45f, 0.45f, 0.5f, 1.0f}, "", 22.0f,
                         [this] { press(1); });
  modal.setActive(false);
  mModal = &modal;

  Node& toast = kit::placeAt(layer, "Toast", {640, 238}, {640, 92});
  kit::panel(toast, {0.05f, 0.05f, 0.06f, 0.88f}, 22.0f, 1.5f, {1, 1, 1, 0.2f}).setRaycastTarget(false);
  toast.addComponent<engine::ui::CanvasGroup>().setBlocksRaycasts(false);
  mToastText = &kit::labelAt(toast, "Text", {20, 6, 600, 80}, "", 21.0f, palette::paper);
  toast.setActive(false);
  mToast = &toast;
}

void TableDialogs::open(const std::string& title, const std::string& text, const std::string& first,
                        const std::string& second, std::function<void()> onFirst, std::function<void()> onSecond) {
  if (!mModal) return;
  mTitle->setText(title);
  mText->setText(text);
  mFirst->setCaption(first);
  mSecond->setCaption(second);
  mTwoButtons = !second.empty();
  mSecond->node().setActive(mTwoButtons);
  // One button sits in the middle.
  auto* firstRect = mFirst->node().getComponent<engine::ui::RectTransform>();
  firstRect->setAnchoredPosition({mTwoButtons ? 175.0f : 280.0f, 245.0f});
  mOnFirst = std::move(onFirst);
  mOnSecond = std::move(onSecond);
  mModal->setActive(true);
  if (Node* box = mModal->findChild("Box")) kit::scaleNode(*this, *box, 0.85f, 1.0f, 0.18f).setEase(engine::Ease::OutCubic);
}

void TableDialogs::showMessage(const std::string& title, const std::string& text, const std::string& button,
                               std::function<void()> onClose) {
  open(title, text, button, "", std::move(onClose), {});
}

void TableDialogs::showChoice(const std::string& title, const std::string& text, const std::string& yes,
                              const std::string& no, std::function<void()> onYes, std::function<void()> onNo) {
  open(title, text, yes, no, std::move(onYes), std::move(onNo));
}

void TableDialogs::close() {
  if (mModal) mModal->setActive(false);
}

void TableDialogs::press(int buttonIndex) {
  if (!isDialogOpen()) return;
  // Closed first: the answer may open the next dialog.
  std::function<void()> answer = buttonIndex == 0 ? std::move(mOnFirst) : std::move(mOnSecond);
  mOnFirst = mOnSecond = nullptr;
  close();
  if (answer) answer();
}

bool TableDialogs::cancelOpenDialog() {
  if (!isDialogOpen()) return false;
  press(mTwoButtons ? 1 : 0);
  return true;
}

void TableDialogs::showToast(const std::string& text, float seconds) {
  if (!mToast) return;
  mToastText->setText(text);
  mToast->setActive(true);
  if (auto* group = mToast->getComponent<engine::ui::CanvasGroup>()) {
    group->setAlpha(0.0f);
    engine::ui::fadeGroup(tweens(), *group, 1.0f, 0.2f);
  }
  invoke("hideToast", seconds, [this] {
    if (mToast) mToast->setActive(false);
  });
}

bool TableDialogs::isDialogOpen() const { return mModal && mModal->activeSelf(); }
bool TableDialogs::isToastShown() const { return mToast && mToast->activeSelf(); }
const std::string& TableDialogs::dialogTitle() const { return mTitle->text(); }
const std::string& TableDialogs::dialogText() const { return mText->text(); }
const std::string& TableDialogs::toastText() const { return mToastText->text(); }

}  // namespace scenes
