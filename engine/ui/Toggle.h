#pragma once

#include "engine/core/Object.h"
#include "engine/ui/ButtonBase.h"

// A switch: each click flips it; the mark node (a check, a knob) is shown
// while it is on.

namespace engine::ui {

class Toggle final : public ButtonBase {
 public:
  bool isOn() const { return mOn; }
  // notify = false sets the state quietly (when loading preferences).
  void setIsOn(bool on, bool notify = true);
  void setMark(Node* mark);

  Event<bool> onValueChanged;

 protected:
  void onClicked() override;

 private:
  void showMark();

  bool mOn = false;
  Ref<Node> mMark;
};

}  // namespace engine::ui
