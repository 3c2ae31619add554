/*
 * Draws a sprite or, when there is none, a shape chosen by the fill, corner and outline settings.
 * The setters raise the revision so that a redraw follows; draw() then refreshes a sourced sprite
 * if its pixel size changed and hands over to drawSprite or drawShape. Both work in the node's
 * local units and share mMesh as scratch space, cleared before each use.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace engine::ui {

void Image::setSprite(render::Sprite sprite) {
  mSprite = std::move(sprite);
  // A source left in place would replace this sprite as soon as the wanted size changed.
  mSpriteSource = nullptr;
  changed();
}

void Image::setSpriteSource(SpriteSource source) {
  mSpriteSource = std::move(source);
  // Forgetting the size makes the next draw ask the new source, since a wanted size is at least 1
  // by 1.
  mSourcedSize = {};
  mSprite = {};
  changed();
}

void Image::setPreserveAspect(bool preserve) {
  mPreserveAspect = preserve;
  changed();
}

void Image::setCornerRadius(float radius) {
  mCornerRadius = std::max(0.0f, radius);
  changed();
}

void Image::setOutline(float width, Color color) {
  mOutlineWidth = std::max(0.0f, width);
  mOutlineColor = color;
  changed();
}

void Image::setFillMethod(FillMethod method) {
  mFillMethod = method;
  changed();
}

void Image::setFillAmount(float amount) {
  // Clamped before the comparison, so a timer running past 1 asks for no more redraws.
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount == mFillAmount) return;
  mFillAmount = amount;
  changed();
}

void Image::setRingThickness(float thickness) {
  mRingThickness = std::max(0.0f, thickness);
  changed();
}

// Largest centred rectangle with the sprite's proportions: a 50 by 50 source in 200 by 100 scales
// by min(4, 2) = 2, giving 100 by 100, moved 50 to the right.
render::RectF Image::fittedRect(const render::RectF& rect) const {
  if (!mPreserveAspect || !mSprite) return rect;
  const render::RectF source = mSprite.sourceRect();
  if (source.isEmpty() || rect.isEmpty()) return rect;
  const float scale = std::min(rect.width / source.width, rect.height / source.height);
  const float width = source.width * scale;
  const float height = source.height * scale;
  return {rect.x + (rect.width - width) * 0.5f, rect.y + (rect.height - height) * 0.5f, width, height};
}

void Image::draw(DrawContext& context) {
  const RectTransform* transform = rectTransform();
  if (transform == nullptr) return;
  const render::RectF rect = transform->rect();
  if (rect.isEmpty()) return;
  const render::Affine toDesign = transform->toDesign();
  // The inverse is the width of one output pixel in local units, used as the feather: at 2 pixels
  // per unit it is 0.5. The floor keeps that division finite for a node scaled to nothing.
  const float unitsToPixels = std::max(1e-4f, std::min(toDesign.scaleX(), toDesign.scaleY()) * context.pixelScale());
  if (mSpriteSource) {
    const render::PixelSize wanted{
        std::max(1, static_cast<int>(std::lround(rect.width * toDesign.scaleX() * context.pixelScale()))),
        std::max(1, static_cast<int>(std::lround(rect.height * toDesign.scaleY() * context.pixelScale())))};
    // The size is remembered even when the source returns an empty sprite, so it is not asked
    // again each frame; until the size changes, the shape is drawn instead.
    if (wanted != mSourcedSize) {
      mSprite = mSpriteSource(wanted);
      mSourcedSize = wanted;
    }
  }
  if (mSprite) {
    drawSprite(context, fittedRect(rect), toDesign);
  } else {
    drawShape(context, rect, toDesign, 1.0f / unitsToPixels);
  }
}

void Image::drawSprite(DrawContext& context, const render::RectF& rect, const render::Affine& toDesign) {
  const Color tint = render::withAlpha(color(), context.opacity);
  if (mFillMethod == FillMethod::None || mFillAmount >= 1.0f) {
    context.renderer.drawTexture(mSprite, rect, toDesign, tint);
    return;
  }
  mMesh.clear();
  render::addRadialFill(mMesh, rect, mFillAmount, tint);
  // Texture coordinates across the rectangle, narrowed to the sprite's part of the texture.
  const render::RectF source = mSprite.sourceRect();
  const float textureWidth = static_cast<float>(mSprite.texture->width());
  const float textureHeight = static_cast<float>(mSprite.texture->height());
  // For a source 32 wide at x 64 in a texture 128 wide, u = 0.5 becomes (64 + 16) / 128 = 0.625.
  for (render::Vertex& vertex : mMesh.vertices) {
    vertex.uv = {(source.x + vertex.uv.x * source.width) / textureWidth,
                 (source.y + vertex.uv.y * source.height) / textureHeight};
  }
  mMesh.transform(toDesign);
  context.renderer.drawTriangles(mSprite.texture.get(), mMesh.vertices, mMesh.indices);
}

// The fills go straight to the renderer, while the corners only gather in mMesh for drawShape to
// transform and send.
void Image::drawUprightRoundedRect(DrawContext& context, const render::RectF& rect, const render::Affine& toDesign,
                                   Color fill, float feather) {
  // The body as plain fills, only the four corners as antialiased triangles:
  // in software, filling a large panel by triangles costs several times more.
  const float r = std::clamp(mCornerRadius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
  // The three fills must not overlap, or a translucent colour would be blended twice. With radius
  // 10, a 100 by 60 panel splits into 80 by 60 in the middle and 10 by 40 on each side.
  context.renderer.fillRect({rect.x + r, rect.y, rect.width - 2 * r, rect.height}, toDesign, fill);
  context.renderer.fillRect({rect.x, rect.y + r, r, rect.height - 2 * r}, toDesign, fill);
  context.renderer.fillRect({rect.right() - r, rect.y + r, r, rect.height - 2 * r}, toDesign, fill);
  const Vec2 centers[4] = {{rect.right() - r, rect.y + r},
                           {rect.right() - r, rect.bottom() - r},
                           {rect.x + r, rect.bottom() - r},
                           {rect.x + r, rect.y + r}};
  // The centres run clockwise from the top right, matching quarter turns counted from twelve
  // o'clock.
  for (int corner = 0; corner < 4; ++corner) {
    render::addArc(mMesh, centers[corner], r, 0.0f, 90.0f * static_cast<float>(corner), 90.0f, fill, feather);
  }
}

void Image::drawShape(DrawContext& context, const render::RectF& rect, const render::Affine& toDesign, float feather) {
  const Color fill = render::withAlpha(color(), context.opacity);
  mMesh.clear();
  if (mFillMethod == FillMethod::Radial) {
    // In an 80 by 60 rectangle the outer radius is 30; thickness 8 leaves an inner radius of 22,
    // and thickness 30 or more closes the hole into a pie.
    const float outer = std::min(rect.width, rect.height) * 0.5f;
    const float inner = mRingThickness > 0.0f ? std::max(0.0f, outer - mRingThickness) : 0.0f;
    render::addArc(mMesh, rect.center(), outer, inner, 0.0f, 360.0f * mFillAmount, fill, feather);
  } else if (mCornerRadius <= 0.0f && mOutlineWidth <= 0.0f) {
    // Square corners need no fading edge: one plain fill, the cheapest draw there is.
    context.renderer.fillRect(rect, toDesign, fill);
    return;
  } else if (std::abs(toDesign.b) < 1e-5f && std::abs(toDesign.c) < 1e-5f) {
    drawUprightRoundedRect(context, rect, toDesign, fill, feather);
    render::addRoundedOutline(mMesh, rect, mCornerRadius, mOutlineWidth,
                              render::withAlpha(mOutlineColor, context.opacity), feather);
  }
  if (mMesh.isEmpty()) return;
  mMesh.transform(toDesign);
  context.renderer.drawTriangles(nullptr, mMesh.vertices, mMesh.indices);
}

}  // namespace engine::ui
