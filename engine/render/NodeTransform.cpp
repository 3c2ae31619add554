/*
 * Builds a node's matrix from its rotation, scale and position, and recurses through the parents
 * to reach design space.
 */
#include "engine/render/NodeTransform.h"

#include <cmath>
#include <numbers>

namespace engine::render {

Affine localAffine(const Node& node) {
  const float angle = node.localRotation() * std::numbers::pi_v<float> / 180.0f;
  const float cosine = std::cos(angle);
  const float sine = std::sin(angle);
  const Vec3 scale = node.localScale();
  const Vec3 position = node.localPosition();
  // Scale acts before rotation: at 90 degrees with scale (2, 1), local (1, 0) lands at (0, 2) plus
  // the position.
  return {cosine * scale.x, sine * scale.x, -sine * scale.y, cosine * scale.y, position.x, position.y};
}

Affine nodeToDesign(const Node& node) {
  const Affine local = localAffine(node);
  return node.parent() != nullptr ? nodeToDesign(*node.parent()).then(local) : local;
}

}  // namespace engine::render
