#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/World.h"
#include "engine/render/Geometry.h"

// What the application compares from frame to frame to know whether the
// picture changed: a sum over everything that decides it (the drawn nodes,
// their transforms, rectangles, graphics' revisions, opacity groups and
// clips), in two parts. What changes below an ambient node (Node::isAmbient)
// is summed apart, so a breathing glow can be drawn a few times a second
// while a card that moves is drawn at once; the ambient node itself (being
// there, where it stands) counts with the rest.

namespace engine::app {

struct PictureSummary {
  std::uint64_t steady = 0;   // everything but the insides of ambient nodes
  std::uint64_t ambient = 0;  // the components and descendants of ambient nodes
  // Design space the ambient nodes' rectangles cover, their descendants'
  // included; none when no ambient node is shown.
  std::optional<render::RectF> ambientBounds;
};

// The smallest rectangle holding both; either may be missing.
std::optional<render::RectF> unite(const std::optional<render::RectF>& a, const std::optional<render::RectF>& b);

PictureSummary summarizePicture(const World& world);

}  // namespace engine::app
