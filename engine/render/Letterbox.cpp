/*
 * Takes the smaller of the two axis ratios as the scale and splits the leftover pixels evenly
 * between both sides.
 */
#include "engine/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

Letterbox fitLetterbox(PixelSize output, Vec2 designSize) {
  Letterbox box;
  box.designSize = designSize;
  box.output = output;
  if (output.width <= 0 || output.height <= 0 || designSize.x <= 0 || designSize.y <= 0) return box;
  // A 1920×1200 output gives min(1.5, 1.667) = 1.5, so the canvas covers 1920×1080 and offset.y is
  // 60.
  box.scale =
      std::min(static_cast<float>(output.width) / designSize.x, static_cast<float>(output.height) / designSize.y);
  // Whole-pixel offsets keep textures drawn at their own size crisp.
  box.offset = {std::round((static_cast<float>(output.width) - designSize.x * box.scale) * 0.5f),
                std::round((static_cast<float>(output.height) - designSize.y * box.scale) * 0.5f)};
  return box;
}

}  // namespace engine::render
