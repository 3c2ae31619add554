#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

// Plain geometry for drawing. Design space is the game's 1280×720 canvas:
// origin at the top left, x to the right, y down, one unit a design pixel.

namespace engine::render {

inline constexpr Vec2 kDesignSize{1280.0f, 720.0f};

struct PixelSize {
  int width = 0;
  int height = 0;

  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct RectF {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  float right() const { return x + width; }
  float bottom() const { return y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool contains(Vec2 point) const { return point.x >= x && point.x < right() && point.y >= y && point.y < bottom(); }
  bool isEmpty() const { return width <= 0.0f || height <= 0.0f; }
  RectF expanded(float by) const { return {x - by, y - by, width + 2 * by, height + 2 * by}; }

  friend bool operator==(const RectF&, const RectF&) = default;
};

inline RectF intersect(const RectF& a, const RectF& b) {
  const float left = std::max(a.x, b.x);
  const float top = std::max(a.y, b.y);
  const float right = std::min(a.right(), b.right());
  const float bottom = std::min(a.bottom(), b.bottom());
  return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

// A 2D affine map: (x, y) -> (a·x + c·y + tx, b·x + d·y + ty).
struct Affine {
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

  Affine then(const Affine& local) const {
    return {a * local.a + c * local.b, b * local.a + d * local.b,        a * local.c + c * local.d,
            b * local.c + d * local.d, a * local.tx + c * local.ty + tx, b * local.tx + d * local.ty + ty};
  }
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Returns false for a map that squashes the plane (a zero scale).
  bool applyInverse(Vec2 p, Vec2& out) const {
    const float det = a * d - b * c;
    if (std::abs(det) < 1e-12f) return false;
    const float x = p.x - tx;
    const float y = p.y - ty;
    out = {(d * x - c * y) / det, (a * y - b * x) / det};
    return true;
  }
  // How long a local unit along x and y is once mapped.
  float scaleX() const { return std::hypot(a, b); }
  float scaleY() const { return std::hypot(c, d); }
  // No shear: the axes stay perpendicular, so a rectangle maps to a rotated rectangle.
  bool isRectilinear() const { return std::abs(a * c + b * d) < 1e-4f * (scaleX() * scaleY() + 1e-6f); }
  float rotationDegrees() const { return std::atan2(b, a) * 57.29577951308232f; }
};

inline Color withAlpha(Color color, float alphaFactor) {
  color.a *= alphaFactor;
  return color;
}

}  // namespace engine::render
