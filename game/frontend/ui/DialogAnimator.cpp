/*
 * Plays the dialog's short animations by state name. Play starts one-shot tweens for the two panel
 * states, while the loading wheel has no tween: Play only stores its name, and update turns the
 * node each frame for as long as that name is current.
 */
#include "frontend/ui/DialogAnimator.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

namespace game::frontend {

namespace {

constexpr float kEnterSeconds = 0.35f;
constexpr float kExitSeconds = 0.3f;
constexpr float kEnterRise = 36.0f;
constexpr float kEnterScale = 0.88f;
constexpr float kExitScale = 0.94f;
constexpr float kWheelDegreesPerSecond = 360.0f;

}  // namespace

void DialogAnimator::Play(std::string_view state) {
  mState = std::string(state);
  engine::Node& panel = node();
  engine::ui::RectTransform& rect = engine::ui::rectOf(panel);
  // The scale tween runs on the node and the move on its rect, so both are cancelled, or a
  // half-done entrance would fight the exit.
  tweens().cancel(&panel);
  tweens().cancel(&rect);
  if (state == kDialogEnterState) {
    rect.setAnchoredPosition({0.0f, kEnterRise});
    panel.setLocalScale({kEnterScale, kEnterScale, 1.0f});
    engine::ui::moveAnchored(tweens(), rect, {0.0f, 0.0f}, kEnterSeconds).setEase(engine::Ease::OutCubic);
    tweens().scale(panel, {1.0f, 1.0f, 1.0f}, kEnterSeconds).setEase(engine::Ease::OutCubic);
  } else if (state == kDialogExitState) {
    // No start pose is set, so an exit that cuts an entrance short goes on from where the panel
    // stands.
    engine::ui::moveAnchored(tweens(), rect, {0.0f, kEnterRise * 0.5f}, kExitSeconds).setEase(engine::Ease::InCubic);
    tweens().scale(panel, {kExitScale, kExitScale, 1.0f}, kExitSeconds).setEase(engine::Ease::InCubic);
  }
}

void DialogAnimator::update() {
  if (mState != kLoadingWheelState) return;
  node().setLocalRotation(node().localRotation() + kWheelDegreesPerSecond * time().deltaTime());
  // Keeps the angle below a full turn: 355 plus 7.2 for a 0.02 second frame gives 362.2, stored as
  // 2.2.
  if (node().localRotation() >= 360.0f) node().setLocalRotation(node().localRotation() - 360.0f);
}

}  // namespace game::frontend
