#pragma once
// The table's and the HUD's messages, asked for in their own terms (a
// message with one button, a choice, a toast) and shown by the scene's
// shared dialog box.
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace scenes {

class TableDialogs : public engine::Component {
 public:
  static inline TableDialogs* instance = nullptr;

  void showMessage(const std::string& title, const std::string& text, const std::string& button,
                   std::function<void()> onClose);
  void showChoice(const std::string& title, const std::string& text, const std::string& yes, const std::string& no,
                  std::function<void()> onYes, std::function<void()> onNo);
  void showToast(const std::string& text, float seconds);
  // Closes an open dialog through its cancel path (the "no" answer, or the
  // only button's). False when none is open.
  bool cancelOpenDialog();

  bool isDialogOpen() const;
  bool isToastShown() const;
  std::string dialogTitle() const;
  std::string dialogText() const;
  std::string toastText() const;
  // Presses a dialog button: 0 the first ("yes" / the only one), 1 the second.
  void press(int buttonIndex);

  // Makes the dialog box of `layer`'s scene (drawn above everything), which
  // becomes the one every dialog goes to.
  void build(engine::Node& layer);

 protected:
  void awake() override;
  void onDestroy() override;
};

}  // namespace scenes
