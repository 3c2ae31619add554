#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/core/Component.h"

// Opacity for a whole subtree: the alphas of nested groups multiply. A group
// may also stop the pointer from reaching its subtree, or mark it not
// interactable (buttons inside stay still).

namespace engine::ui {

class CanvasGroup final : public Component {
 public:
  float alpha() const { return mAlpha; }
  void setAlpha(float alpha) {
    mAlpha = std::clamp(alpha, 0.0f, 1.0f);
    ++mRevision;
  }
  bool blocksRaycasts() const { return mBlocksRaycasts; }
  void setBlocksRaycasts(bool blocks) { mBlocksRaycasts = blocks; }
  bool interactable() const { return mInteractable; }
  void setInteractable(bool interactable) {
    mInteractable = interactable;
    ++mRevision;
  }

  std::uint64_t revision() const { return mRevision; }

 private:
  float mAlpha = 1.0f;
  bool mBlocksRaycasts = true;
  bool mInteractable = true;
  std::uint64_t mRevision = 0;
};

// False when a live CanvasGroup on the node or above is not interactable.
bool groupsAllowInteraction(const Node& node);

}  // namespace engine::ui
