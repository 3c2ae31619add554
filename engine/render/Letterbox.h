#pragma once

#include "engine/render/Geometry.h"

// The design canvas fitted into an output of any size: scaled uniformly as
// large as it fits and centred, with bars on the two remaining sides.

namespace engine::render {

struct Letterbox {
  float scale = 1.0f;
  Vec2 offset{};  // output pixels from the top left to the design origin
  Vec2 designSize = kDesignSize;
  PixelSize output{};

  Vec2 toPixels(Vec2 design) const { return {offset.x + design.x * scale, offset.y + design.y * scale}; }
  Vec2 toDesign(Vec2 pixel) const { return {(pixel.x - offset.x) / scale, (pixel.y - offset.y) / scale}; }
  RectF rectToPixels(const RectF& design) const {
    const Vec2 origin = toPixels(Vec2{design.x, design.y});
    return {origin.x, origin.y, design.width * scale, design.height * scale};
  }
  // The part of the output the design canvas covers, in pixels.
  RectF viewport() const { return {offset.x, offset.y, designSize.x * scale, designSize.y * scale}; }
};

// An empty output gets scale 1 so mapping never divides by zero.
Letterbox fitLetterbox(PixelSize output, Vec2 designSize = kDesignSize);

}  // namespace engine::render
