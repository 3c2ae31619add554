#include "scenes/TableDialogs.h"

#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "frontend/ui/Dialog.h"
#include "frontend/ui/DialogBox.h"

namespace scenes {

using game::frontend::Dialog;
using game::frontend::DialogBox;

namespace {

std::string textOf(const engine::Ref<engine::ui::Text>& text) { return text ? text->text() : std::string(); }

}  // namespace

void TableDialogs::awake() { instance = this; }

void TableDialogs::onDestroy() {
  if (instance == this) instance = nullptr;
}

void TableDialogs::build(engine::Node& layer) {
  // Always a box of the table's own: coming from the menu, DialogBox::mInst
  // still names the menu's box, which goes with the menu's scene at the end
  // of this frame and would leave the table with no dialog at all.
  DialogBox::create(layer.scene());
}

void TableDialogs::showMessage(const std::string& title, const std::string& text, const std::string& button,
                               std::function<void()> onClose) {
  DialogBox::Show(title, text, button, [onClose = std::move(onClose)](bool, bool) {
    if (onClose) onClose();
  });
}

void TableDialogs::showChoice(const std::string& title, const std::string& text, const std::string& yes,
                              const std::string& no, std::function<void()> onYes, std::function<void()> onNo) {
  DialogBox::Show(
      title, text, yes, no,
      [onYes = std::move(onYes), onNo = std::move(onNo)](bool response, bool) {
        if (response && onYes) onYes();
        if (!response && onNo) onNo();
      },
      false, false, false);
}

void TableDialogs::showToast(const std::string& text, float seconds) { DialogBox::ShowToastMessage(text, seconds); }

bool TableDialogs::cancelOpenDialog() {
  if (!DialogBox::showingDialog()) return false;
  DialogBox::CloseDialogWithCancelCallback();
  return true;
}

void TableDialogs::press(int buttonIndex) {
  Dialog* dialog = DialogBox::messageBox();
  if (!dialog || !dialog->showingDialog) return;
  // A dialog with one button shows OK; a choice shows Yes and No.
  bool single = dialog->okButton && dialog->okButton->node().activeInHierarchy();
  if (buttonIndex == 0)
    single ? dialog->OnOk() : dialog->OnYes();
  else if (!single)
    dialog->OnNo();
}

bool TableDialogs::isDialogOpen() const { return DialogBox::showingDialog(); }

bool TableDialogs::isToastShown() const {
  Dialog* dialog = DialogBox::messageBox();
  return dialog && dialog->showingToast();
}

std::string TableDialogs::dialogTitle() const {
  Dialog* dialog = DialogBox::messageBox();
  return dialog ? textOf(dialog->title) : std::string();
}

std::string TableDialogs::dialogText() const {
  Dialog* dialog = DialogBox::messageBox();
  return dialog ? textOf(dialog->body) : std::string();
}

std::string TableDialogs::toastText() const {
  Dialog* dialog = DialogBox::messageBox();
  return dialog ? textOf(dialog->toastText) : std::string();
}

}  // namespace scenes
