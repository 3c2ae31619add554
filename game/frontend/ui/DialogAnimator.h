#pragma once
// The dialog's little animations, by state name: "DialogPanelAnimation" (the
// panel rises a little and grows to full size), "DialogPanelAnimationExit"
// (it sinks and shrinks a little while the layer fades) and "LoadingWheel"
// (the ring turns, a full turn a second, while its node is on).
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace game::frontend {

inline constexpr std::string_view kDialogEnterState = "DialogPanelAnimation";
inline constexpr std::string_view kDialogExitState = "DialogPanelAnimationExit";
inline constexpr std::string_view kLoadingWheelState = "LoadingWheel";

class DialogAnimator final : public engine::Component {
 public:
  void Play(std::string_view state);
  const std::string& currentState() const { return mState; }

 protected:
  void update() override;

 private:
  std::string mState;
};

}  // namespace game::frontend
