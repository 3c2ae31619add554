/*
 * Drives a button from its style entry to its click. Enabling applies the look and starts the
 * grow-in; a press animates the node's scale and the image's colour side by side, and a release
 * over the button schedules the click. mPressAnimating keeps the per-frame restyling from
 * overwriting a colour that is being tweened. The animations end at defaultScale and defaultColor,
 * so these two must hold the resting values.
 */
#include "frontend/ui/UIButton.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "frontend/ui/SpriteShapes.h"
#include "frontend/ui/StyleColor.h"
#include "frontend/ui/UISound.h"
#include "frontend/ui/UITag.h"
#include "services/Game.h"

namespace game::frontend {

namespace {

constexpr double kAppearDelay = 0.1;
constexpr float kAppearShortest = 0.2f;
constexpr float kAppearLongest = 0.4f;

// The first image inside the button other than its own: an icon.
engine::ui::Image* innerImage(const engine::Node& button) {
  // Searching from each child, not from the button, keeps the button's own image out of the
  // result.
  for (engine::Node* child : button.children()) {
    if (auto* image = child->getComponentInChildren<engine::ui::Image>()) return image;
  }
  return nullptr;
}

}  // namespace

void UIButton::awake() {
  // Read before appear() flattens the node, since every later animation returns to this scale.
  defaultScale = node().localScale();
  mImage = engine::Ref<engine::ui::Image>(node().getComponent<engine::ui::Image>());
  mRect = engine::refTo(engine::ui::rectOf(node()));
}

void UIButton::onEnable() {
  UpdateGraphic();
  appear();
}

void UIButton::onDisable() {
  cancelInvoke("appear");
  // Scale tweens belong to the node and colour tweens to the image, so each needs its own cancel.
  tweens().cancel(&node());
  if (auto* image = mImage.get()) tweens().cancel(image);
  node().setLocalScale(defaultScale);
  mPressAnimating = false;
  pointerInsideTheButton = false;
}

void UIButton::update() {
  if (Game::modifyUIWhilePlaying && !mPressAnimating) UpdateGraphic();
}

void UIButton::appear() {
  // Only the height starts at zero, so the button unfolds vertically at its full width.
  node().setLocalScale({defaultScale.x, 0.0f, defaultScale.z});
  invoke("appear", kAppearDelay, [this] {
    // A random time means that buttons shown together do not grow in step.
    const float seconds = engine::Random::shared().range(kAppearShortest, kAppearLongest);
    tweens().scale(node(), defaultScale, seconds).setEase(engine::Ease::OutCirc);
  });
}

void UIButton::UpdateGraphic() {
  if (!mImage) mImage = engine::Ref<engine::ui::Image>(node().getComponent<engine::ui::Image>());
  const config::UIButtonStyleEntry* entry = style != nullptr ? style->currentStyle() : nullptr;
  engine::ui::RectTransform* rect = mRect.get();
  // Without an entry or a rect nothing is changed, defaultColor included.
  if (entry == nullptr || rect == nullptr) return;
  // The pivot's y is a fraction from the top.
  rect->setPivot({0.5f, entry->verticalPivot});
  buttonPressedColor = toEngineColor(entry->pressedColor);
  // The style sets only the height; the width stays as laid out.
  rect->setSize({rect->size().x, float(entry->buttonHeight)});
  if (auto* image = mImage.get()) applySprite(*image, entry->sprite);
  UpdateButtonState();
  // What the press animation returns to: the colour the state gives.
  if (auto* image = mImage.get()) defaultColor = image->color();
}

void UIButton::ChangeButtonState(ButtonState state) {
  mState = state;
  UpdateButtonState();
}

void UIButton::UpdateButtonState() {
  const config::UIButtonStyleEntry* entry = style != nullptr ? style->currentStyle() : nullptr;
  const bool enabled = mState == ButtonState::Enabled;
  const float contentAlpha = enabled ? 1.0f : 0.5f;
  if (auto* image = mImage.get(); image != nullptr && entry != nullptr)
    image->setColor(toEngineColor(enabled ? entry->normalColor : entry->disabledColor));
  if (auto* label = node().getComponentInChildren<engine::ui::Text>()) label->setOpacity(contentAlpha);
  // Only the first inner image is considered: if it carries the tag, no other icon is dimmed in
  // its place.
  if (auto* icon = innerImage(node()); icon != nullptr && !hasTag(icon->node(), kNonButtonChildTag))
    icon->setOpacity(contentAlpha);
}

bool UIButton::acceptsPointer() const {
  // Asked at both press and release, so a button disabled between the two schedules no click.
  return mState == ButtonState::Enabled && engine::ui::groupsAllowInteraction(node());
}

void UIButton::onPointerDown(const engine::input::PointerEvent&) {
  pointerInsideTheButton = true;
  if (!acceptsPointer()) return;
  animatePress();
  const config::UIButtonStyleEntry* entry = style != nullptr ? style->currentStyle() : nullptr;
  playUISound(entry != nullptr ? entry->buttonTapAudioClip : AudioClips::ButtonTap);
}

void UIButton::animatePress() {
  engine::Tweens& all = tweens();
  all.cancel(&node());
  // A quick second tap starts from full size instead of from wherever the last animation had got
  // to.
  node().setLocalScale(defaultScale);
  mPressAnimating = true;
  // With duration 0.2 the whole press takes 0.4 seconds: 0.2 down to SCALETO and 0.2 back.
  all.scale(node(), SCALETO, duration).setEase(engine::Ease::InCirc).onComplete([this] {
    tweens().scale(node(), defaultScale, duration).setEase(engine::Ease::InCirc);
  });
  engine::ui::Image* image = mImage.get();
  if (image == nullptr) {
    // With no image there is no colour tween to clear the flag at its end, and update() would stop
    // restyling for good.
    mPressAnimating = false;
    return;
  }
  all.cancel(image);
  engine::ui::tweenColor(all, *image, buttonPressedColor, duration).onComplete([this, image] {
    engine::ui::tweenColor(tweens(), *image, defaultColor, duration).onComplete([this] {
      mPressAnimating = false;
      // Picks up a state or style that changed during the press, which the tween back to
      // defaultColor would otherwise hide.
      UpdateGraphic();
    });
  });
}

void UIButton::onPointerUp(const engine::input::PointerEvent& event) {
  const engine::Node* hit = event.hitNode;
  // The finger may lift over a label or icon inside the button, so descendants count as the
  // button. A null hit means it lifted over nothing.
  pointerInsideTheButton = hit != nullptr && (hit == &node() || hit->isDescendantOf(node()));
  if (!pointerInsideTheButton || !acceptsPointer()) return;
  invoke("TriggerClick", duration, [this] { TriggerClick(); });
}

void UIButton::onPointerEnter(const engine::input::PointerEvent&) { pointerInsideTheButton = true; }
void UIButton::onPointerExit(const engine::input::PointerEvent&) { pointerInsideTheButton = false; }

void UIButton::TriggerClick() {
  onButtonPress.invoke();
  if (onButtonPressAction) {
    auto action = onButtonPressAction;  // the action may replace itself
    action();
  }
}

}  // namespace game::frontend
