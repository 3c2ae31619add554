/*
 * Keeps an on/off state and its mark node in step; setting the same value again does nothing, and
 * listeners are told after the mark has switched.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Node.h"

namespace engine::ui {

void Toggle::setIsOn(bool on, bool notify) {
  if (on == mOn) return;
  mOn = on;
  showMark();
  if (notify) onValueChanged.invoke(mOn);
}

void Toggle::setMark(Node* mark) {
  mMark = Ref<Node>(mark);
  showMark();
}

void Toggle::showMark() {
  if (Node* mark = mMark.get()) mark->setActive(mOn);
}

void Toggle::onClicked() {
  ButtonBase::onClicked();
  setIsOn(!mOn);
}

}  // namespace engine::ui
