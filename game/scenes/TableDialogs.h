#pragma once
// The dialogs and toasts of the game screen. The shared dialog box of the
// screen framework takes these over once it is part of the build; until
// then this one modal message box (one or two buttons) and one toast line
// serve the table and the HUD.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "scenes/UiKit.h"

namespace scenes {

class TableDialogs : public engine::Component {
 public:
  static inline TableDialogs* instance = nullptr;

  void showMessage(const std::string& title, const std::string& text, const std::string& button,
                   std::function<void()> onClose);
  void showChoice(const std::string& title, const std::string& text, const std::string& yes,
                  const std::string& no, std::function<void()> onYes, std::function<void()> onNo);
  void showToast(const std::string& text, float seconds);
  // Closes an open dialog through its cancel path (the "no" button, or the
  // only button). False when none is open.
  bool cancelOpenDialog();

  bool isDialogOpen() const;
  bool isToastShown() const;
  const std::string& dialogTitle() const;
  const std::string& dialogText() const;
  const std::string& toastText() const;
  // Presses a dialog button: 0 the first ("yes" / the only one), 1 the second.
  void press(int buttonIndex);

  // Built by build().
  void build(engine::Node& layer);

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  void open(const std::string& title, const std::string& text, const std::string& first, const std::string& second,
            std::function<void()> onFirst, std::function<void()> onSecond);
  void close();

  engine::Node* mModal = nullptr;
  engine::ui::Text* mTitle = nullptr;
  engine::ui::Text* mText = nullptr;
  kit::TableButton* mFirst = nullptr;
  kit::TableButton* mSecond = nullptr;
  engine::Node* mToast = nullptr;
  engine::ui::Text* mToastText = nullptr;
  std::function<void()> mOnFirst, mOnSecond;
  bool mTwoButtons = false;
};

}  // namespace scenes
