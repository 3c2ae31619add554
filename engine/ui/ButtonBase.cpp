/*
 * Derives a button's visual state from pointer events and interactability. Handlers only record
 * hovered and pressed, then call refreshState, which reports real changes through onStateChanged.
 */
#include "engine/ui/ButtonBase.h"

#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

void ButtonBase::setInteractable(bool interactable) {
  mInteractable = interactable;
  refreshState();
}

bool ButtonBase::isInteractable() const { return mInteractable && groupsAllowInteraction(node()); }

void ButtonBase::refreshState() {
  State next = State::Normal;
  // Disabled outranks pressed, and pressed outranks hovered. The flags are kept while disabled, so
  // the right state returns afterwards.
  if (!isInteractable()) {
    next = State::Disabled;
  } else if (mPressed) {
    next = State::Pressed;
  } else if (mHovered) {
    next = State::Highlighted;
  }
  if (next == mState) return;
  mState = next;
  onStateChanged(next);
}

void ButtonBase::onPointerDown(const input::PointerEvent&) {
  mPressed = true;
  refreshState();
}

void ButtonBase::onPointerUp(const input::PointerEvent&) {
  mPressed = false;
  refreshState();
}

void ButtonBase::onPointerClick(const input::PointerEvent&) {
  if (isInteractable()) onClicked();
}

void ButtonBase::onPointerEnter(const input::PointerEvent&) {
  mHovered = true;
  refreshState();
}

void ButtonBase::onPointerExit(const input::PointerEvent&) {
  mHovered = false;
  refreshState();
}

void ButtonBase::onDisable() {
  // Cleared so that a button enabled again does not start out pressed or highlighted.
  mHovered = false;
  mPressed = false;
  refreshState();
}

}  // namespace engine::ui
