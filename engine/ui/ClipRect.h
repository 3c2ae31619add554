#pragma once

#include "engine/core/Component.h"

// Clips the node's subtree to its RectTransform (the bounding box in design
// space, for a rotated one): a scroll view's viewport. Clips nest.

namespace engine::ui {

class ClipRect final : public Component {};

}  // namespace engine::ui
