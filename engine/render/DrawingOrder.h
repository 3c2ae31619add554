#pragma once

#include <vector>

#include "engine/core/World.h"

// The order the world is drawn in, later on top: the loaded scenes in load
// order, then the persistent scene; within a scene its roots by Canvas sort
// order, then sibling order; within a root, the node before its children and
// children in sibling order. Hit testing walks the same order backwards.

namespace engine::render {

std::vector<Node*> drawingOrderRoots(const World& world);

}  // namespace engine::render
