#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/input/Hittable.h"

// Pointer handling for buttons: hover, press and click, and the visual state
// they lead to. The styled buttons of the game derive from it and show the
// state; a click on a button that is not interactable (itself, or through a
// CanvasGroup above) does nothing. The node needs a Graphic to be hit.

namespace engine::ui {

class ButtonBase : public Component,
                   public input::PointerDownHandler,
                   public input::PointerUpHandler,
                   public input::PointerClickHandler,
                   public input::PointerEnterHandler,
                   public input::PointerExitHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool interactable() const { return mInteractable; }
  void setInteractable(bool interactable);
  // Interactable here and in every group above.
  bool isInteractable() const;
  State state() const { return mState; }

  Event<> onClick;

  void onPointerDown(const input::PointerEvent& event) override;
  void onPointerUp(const input::PointerEvent& event) override;
  void onPointerClick(const input::PointerEvent& event) override;
  void onPointerEnter(const input::PointerEvent& event) override;
  void onPointerExit(const input::PointerEvent& event) override;

 protected:
  virtual void onStateChanged(State /*state*/) {}
  virtual void onClicked() { onClick.invoke(); }
  void onDisable() override;

 private:
  void refreshState();

  bool mInteractable = true;
  bool mHovered = false;
  bool mPressed = false;
  State mState = State::Normal;
};

}  // namespace engine::ui
