#pragma once
// The styled button of every screen, window and dialog. Its look (sprite,
// colours, height, vertical pivot) comes from the current skin's entry of its
// style. It grows into view when shown, shrinks and tints while pressed with
// the style's tap sound, and clicks `duration` seconds after the finger lifts
// over it. A disabled button shows the disabled colour and half-transparent
// content, and neither animates, sounds nor clicks.
//
//   auto& button = node.addComponent<UIButton>(styles.button("Primary"));
//   button.onButtonPressAction = [] { startGame(); };
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/Hittable.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frontend/config/UIStyles.h"

namespace game::frontend {

enum class ButtonState { Enabled = 0, Disabled = 1 };

class UIButton : public engine::Component,
                 public engine::input::PointerDownHandler,
                 public engine::input::PointerUpHandler,
                 public engine::input::PointerEnterHandler,
                 public engine::input::PointerExitHandler {
 public:
  explicit UIButton(const config::UIButtonStyle* style = nullptr) : style(style) {}

  const config::UIButtonStyle* style = nullptr;
  ButtonState state() const { return mState; }
  // Bound by the scene; raised first on a click.
  engine::Event<> onButtonPress;
  // Set by code; called after onButtonPress.
  std::function<void()> onButtonPressAction;

  engine::Vec3 SCALETO{0.9f, 0.9f, 1.0f};
  engine::Vec3 defaultScale{1.0f, 1.0f, 1.0f};
  float duration = 0.2f;
  engine::Color defaultColor{};
  engine::Color buttonPressedColor{1.0f, 1.0f, 1.0f, 1.0f};
  bool pointerInsideTheButton = false;

  engine::ui::Image* buttonSprite() const { return mImage.get(); }
  engine::ui::RectTransform* myRect() const { return mRect.get(); }

  void ChangeButtonState(ButtonState state);
  void TriggerClick();
  // Applies the style's look and the state.
  void UpdateGraphic();
  void UpdateButtonState();

  void onPointerDown(const engine::input::PointerEvent& event) override;
  void onPointerUp(const engine::input::PointerEvent& event) override;
  void onPointerEnter(const engine::input::PointerEvent& event) override;
  void onPointerExit(const engine::input::PointerEvent& event) override;

 protected:
  void awake() override;
  void onEnable() override;
  void start() override { UpdateGraphic(); }
  void update() override;
  void onDisable() override;

 private:
  bool acceptsPointer() const;
  void appear();
  void animatePress();

  ButtonState mState = ButtonState::Enabled;
  engine::Ref<engine::ui::Image> mImage;
  engine::Ref<engine::ui::RectTransform> mRect;
  bool mPressAnimating = false;
};

}  // namespace game::frontend
