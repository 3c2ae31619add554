#include "frontend/ui/PanelImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Node.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/RectTransform.h"

namespace game::frontend {

namespace {

// Signed distance, in pixels, from a point to the edge of a rounded
// rectangle centred on the origin: negative inside.
float roundedBoxDistance(float x, float y, float halfWidth, float halfHeight, float radius) {
  const float qx = std::abs(x) - (halfWidth - radius);
  const float qy = std::abs(y) - (halfHeight - radius);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// How much of a pixel lies inside an edge at signed distance `d` from its
// centre: the edge fades over one pixel, as the engine's shapes do.
float coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

std::uint32_t toByte(float v) { return std::uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

engine::render::SurfacePtr drawRoundedPanel(engine::render::PixelSize size, float radius, float outline,
                                            engine::Color fill, engine::Color outlineColor) {
  engine::render::SurfacePtr surface = engine::render::makeSurface(size);
  if (!surface) return nullptr;
  const float halfWidth = float(size.width) * 0.5f;
  const float halfHeight = float(size.height) * 0.5f;
  radius = std::clamp(radius, 0.0f, std::min(halfWidth, halfHeight));
  outline = std::clamp(outline, 0.0f, std::min(halfWidth, halfHeight));
  auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
  const int pitch = surface->pitch / 4;
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const float d =
          roundedBoxDistance(float(x) + 0.5f - halfWidth, float(y) + 0.5f - halfHeight, halfWidth, halfHeight, radius);
      const float inside = coverage(d);
      const float band = outline > 0.0f ? inside - coverage(d + outline) : 0.0f;
      // The outline lies over the fill, as it is drawn over it elsewhere.
      const float fillAlpha = fill.a * inside;
      const float outlineAlpha = outlineColor.a * band;
      const float alpha = outlineAlpha + fillAlpha * (1.0f - outlineAlpha);
      std::uint32_t pixel = 0;
      if (alpha > 0.0f) {
        const float under = fillAlpha * (1.0f - outlineAlpha);
        const float r = (outlineColor.r * outlineAlpha + fill.r * under) / alpha;
        const float g = (outlineColor.g * outlineAlpha + fill.g * under) / alpha;
        const float b = (outlineColor.b * outlineAlpha + fill.b * under) / alpha;
        pixel = toByte(alpha) << 24 | toByte(r) << 16 | toByte(g) << 8 | toByte(b);
      }
      pixels[y * pitch + x] = pixel;
    }
  }
  return surface;
}

void PanelImage::draw(engine::ui::DrawContext& context) {
  const engine::ui::RectTransform* transform = rectTransform();
  const bool shaped =
      !sprite() && fillMethod() == engine::ui::FillMethod::None && (cornerRadius() > 0.0f || outlineWidth() > 0.0f);
  // Nothing is seen through the null renderer: no picture is worth making.
  const bool seen = dynamic_cast<const engine::render::NullRenderer*>(&context.renderer) == nullptr;
  if (transform == nullptr || !shaped || !seen) {
    Image::draw(context);
    return;
  }
  const engine::render::RectF rect = transform->rect();
  const engine::render::Affine toDesign = transform->toDesign();
  if (rect.isEmpty() || std::abs(toDesign.b) > 1e-5f || std::abs(toDesign.c) > 1e-5f) {
    Image::draw(context);
    return;
  }
  const float scaleX = std::abs(toDesign.a) * context.pixelScale();
  const float scaleY = std::abs(toDesign.d) * context.pixelScale();
  Shape shape;
  shape.size = {int(std::lround(rect.width * scaleX)), int(std::lround(rect.height * scaleY))};
  if (shape.size.width <= 0 || shape.size.height <= 0) return;
  const float unitsToPixels = std::min(scaleX, scaleY);
  shape.radius = std::min(cornerRadius(), std::min(rect.width, rect.height) * 0.5f) * unitsToPixels;
  shape.outline = outlineWidth() * unitsToPixels;
  const bool outlined = shape.outline > 0.0f && outlineColor().a > 0.0f;
  const bool filled = color().a > 0.0f;
  // A picture of one colour is white and the colour tints it; only a fill
  // under an outline is painted in its colours.
  const bool painted = outlined && filled;
  const engine::Color white{1.0f, 1.0f, 1.0f, 1.0f};
  const engine::Color none{};
  shape.fill = painted ? color() : (outlined ? none : white);
  shape.outlineColor = painted ? outlineColor() : (outlined ? white : none);
  if (!outlined) shape.outline = 0.0f;
  const engine::Color tint = painted ? engine::Color{1.0f, 1.0f, 1.0f, context.opacity}
                                     : engine::render::withAlpha(outlined ? outlineColor() : color(), context.opacity);
  if (tint.a <= 0.0f) return;
  if (!mPicture || !(shape == mShape)) {
    engine::render::SurfacePtr pixels =
        drawRoundedPanel(shape.size, shape.radius, shape.outline, shape.fill, shape.outlineColor);
    mPicture = pixels ? context.renderer.createTexture(pixels.get()) : nullptr;
    mShape = shape;
    ++mPicturesMade;
  }
  if (!mPicture) {
    Image::draw(context);
    return;
  }
  context.renderer.drawTexture(engine::render::Sprite{mPicture, {}}, rect, toDesign, tint);
}

}  // namespace game::frontend
