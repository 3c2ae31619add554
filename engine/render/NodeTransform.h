#pragma once

#include "engine/core/Node.h"
#include "engine/render/Geometry.h"

// A node's local space mapped to design space, composed the way the core
// composes it: parent · translate · rotate · scale.

namespace engine::render {

Affine localAffine(const Node& node);
Affine nodeToDesign(const Node& node);

}  // namespace engine::render
