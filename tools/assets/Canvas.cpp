/*
 * Turns shapes described by distance functions into anti-aliased pixels. Each shape builder
 * returns a bounding box and a function giving the signed distance from a point to the outline.
 * Both fill methods go through paint, which visits the pixels in that box, converts distance to
 * coverage, applies the clip and blends the colour over what is there. Pixels stay premultiplied
 * floats until rgba converts them. The boxes carry a margin of one pixel so that soft edges are
 * not cut off.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr float DEG = 3.14159265358979f / 180.0f;

float length(float x, float y) { return std::sqrt(x * x + y * y); }

// Blends across one pixel around the outline: distance -0.5 gives 1, 0 gives 0.5, and 0.5 or more
// gives 0.
float coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  float dx = bx - ax, dy = by - ay;
  // t is the position of the nearest point along the segment, clamped so that points beyond an end
  // measure to that end. The ends must differ, because the squared length is the divisor.
  float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return length(px - ax - t * dx, py - ay - t * dy);
}

}  // namespace

Color rgb(uint32_t hex, float alpha) {
  return {float((hex >> 16) & 0xFF) / 255.0f, float((hex >> 8) & 0xFF) / 255.0f, float(hex & 0xFF) / 255.0f, alpha};
}

Color mixColor(const Color& from, const Color& to, float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  return {from.r + (to.r - from.r) * amount, from.g + (to.g - from.g) * amount, from.b + (to.b - from.b) * amount,
          from.a + (to.a - from.a) * amount};
}

Shape circle(float cx, float cy, float r) {
  return {cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1, [=](float x, float y) { return length(x - cx, y - cy) - r; }};
}

Shape ellipse(float cx, float cy, float rx, float ry, float degrees) {
  float c = std::cos(degrees * DEG), s = std::sin(degrees * DEG);
  // The larger radius is used in both directions, so the box holds the ellipse at any rotation.
  float reach = std::max(rx, ry) + 1;
  return {cx - reach, cy - reach, cx + reach, cy + reach, [=](float x, float y) {
            // Rotate into the ellipse's frame, then the usual close estimate
            // of the distance to an ellipse.
            float u = (x - cx) * c + (y - cy) * s, v = -(x - cx) * s + (y - cy) * c;
            float k0 = length(u / rx, v / ry);
            float k1 = length(u / (rx * rx), v / (ry * ry));
            // At the centre both lengths are zero and the division below would fail, so the depth
            // is given as the smaller radius.
            if (k1 == 0.0f) return -std::min(rx, ry);
            // With equal radii r this reduces to the exact circle distance, d - r.
            return k0 * (k0 - 1.0f) / k1;
          }};
}

Shape roundedBox(float cx, float cy, float halfWidth, float halfHeight, float radius) {
  return {cx - halfWidth - 1, cy - halfHeight - 1, cx + halfWidth + 1, cy + halfHeight + 1, [=](float x, float y) {
            // Measures from an inner box shrunk by the radius, then subtracts the radius again.
            // With half width 7 and radius 3, a point 10 to the right of the centre has qx = 6 and
            // distance 3.
            float qx = std::fabs(x - cx) - halfWidth + radius, qy = std::fabs(y - cy) - halfHeight + radius;
            return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
          }};
}

Shape triangle(float ax, float ay, float bx, float by, float cx, float cy) {
  return {std::min({ax, bx, cx}) - 1, std::min({ay, by, cy}) - 1, std::max({ax, bx, cx}) + 1,
          std::max({ay, by, cy}) + 1, [=](float x, float y) {
            float d = std::min({segmentDistance(x, y, ax, ay, bx, by), segmentDistance(x, y, bx, by, cx, cy),
                                segmentDistance(x, y, cx, cy, ax, ay)});
            auto side = [&](float x0, float y0, float x1, float y1) {
              return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
            };
            float s0 = side(ax, ay, bx, by), s1 = side(bx, by, cx, cy), s2 = side(cx, cy, ax, ay);
            // The sides share one sign inside the triangle, and which sign depends on the order of
            // the corners. Accepting both lets mirrored triangles work.
            bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
            return inside ? -d : d;
          }};
}

Shape capsule(float ax, float ay, float bx, float by, float radius) {
  return {std::min(ax, bx) - radius - 1, std::min(ay, by) - radius - 1, std::max(ax, bx) + radius + 1,
          std::max(ay, by) + radius + 1,
          [=](float x, float y) { return segmentDistance(x, y, ax, ay, bx, by) - radius; }};
}

Shape arc(float cx, float cy, float r, float fromDegrees, float toDegrees, float thickness) {
  float half = thickness / 2;
  float ax = cx + r * std::cos(fromDegrees * DEG), ay = cy + r * std::sin(fromDegrees * DEG);
  float bx = cx + r * std::cos(toDegrees * DEG), by = cy + r * std::sin(toDegrees * DEG);
  float mid = (fromDegrees + toDegrees) / 2 * DEG, span = std::fabs(toDegrees - fromDegrees) / 2 * DEG;
  return {cx - r - half - 1, cy - r - half - 1, cx + r + half + 1, cy + r + half + 1, [=](float x, float y) {
            float angle = std::atan2(y - cy, x - cx);
            // Wraps the difference into -180 to 180 degrees. For an arc from 205 to 335 the middle
            // is 270, while atan2 reports straight up as -90. The raw difference of -360 becomes
            // 0.
            float offset = std::remainder(angle - mid, 2.0f * 3.14159265358979f);
            if (std::fabs(offset) <= span) return std::fabs(length(x - cx, y - cy) - r) - half;
            return std::min(length(x - ax, y - ay), length(x - bx, y - by)) - half;
          }};
}

Shape ring(float cx, float cy, float r, float thickness) {
  float half = thickness / 2;
  return {cx - r - half - 1, cy - r - half - 1, cx + r + half + 1, cy + r + half + 1,
          [=](float x, float y) { return std::fabs(length(x - cx, y - cy) - r) - half; }};
}

Shape intersect(Shape a, Shape b) {
  // Only the overlap of the boxes can be covered. When they lie far apart the minimum exceeds the
  // maximum and paint visits nothing.
  return {std::max(a.minX, b.minX), std::max(a.minY, b.minY), std::min(a.maxX, b.maxX), std::min(a.maxY, b.maxY),
          [a, b](float x, float y) { return std::max(a.distance(x, y), b.distance(x, y)); }};
}

Shape subtract(Shape a, Shape b) {
  // Negating b's distance swaps its inside and outside. Removing area cannot enlarge a, so a's box
  // still fits.
  return {a.minX, a.minY, a.maxX, a.maxY,
          [a, b](float x, float y) { return std::max(a.distance(x, y), -b.distance(x, y)); }};
}

Shape unite(Shape a, Shape b) {
  return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY),
          [a, b](float x, float y) { return std::min(a.distance(x, y), b.distance(x, y)); }};
}

Canvas::Canvas(int width, int height)
    : mWidth(width), mHeight(height), mPixels(size_t(width) * size_t(height) * 4, 0.0f) {}

void Canvas::fill(const Shape& shape, const Color& color) {
  paint(shape, [&](float, float) { return color; });
}

void Canvas::fillVertical(const Shape& shape, const Color& top, const Color& bottom, float y0, float y1) {
  // y0 and y1 must differ, as their difference is the divisor. mixColor clamps the ratio, so rows
  // beyond either end keep that end's colour.
  paint(shape, [&](float, float y) { return mixColor(top, bottom, (y - y0) / (y1 - y0)); });
}

void Canvas::paint(const Shape& shape, const std::function<Color(float x, float y)>& colorAt) {
  // Clamping to the canvas lets shapes hang over its edges without indexing outside mPixels.
  int x0 = std::max(0, int(std::floor(shape.minX))), y0 = std::max(0, int(std::floor(shape.minY)));
  int x1 = std::min(mWidth - 1, int(std::ceil(shape.maxX))), y1 = std::min(mHeight - 1, int(std::ceil(shape.maxY)));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // Distances are taken at pixel centres, hence the half-pixel shift.
      float px = float(x) + 0.5f, py = float(y) + 0.5f;
      float cover = coverage(shape.distance(px, py));
      if (cover <= 0.0f) continue;
      if (mHasClip) cover *= coverage(mClip.distance(px, py));
      if (cover <= 0.0f) continue;
      Color c = colorAt(px, py);
      float a = c.a * cover;
      float* p = &mPixels[(size_t(y) * size_t(mWidth) + size_t(x)) * 4];
      // Source-over blending: the colour is multiplied by its alpha here and the old pixel keeps
      // the remaining share. Alpha 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
      p[0] = c.r * a + p[0] * (1 - a);
      p[1] = c.g * a + p[1] * (1 - a);
      p[2] = c.b * a + p[2] * (1 - a);
      p[3] = a + p[3] * (1 - a);
    }
  }
}

std::vector<uint8_t> Canvas::rgba() const {
  std::vector<uint8_t> out(mPixels.size());
  auto toByte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  for (size_t i = 0; i < mPixels.size(); i += 4) {
    float a = mPixels[i + 3];
    // Dividing by alpha returns to straight colour. Untouched pixels have alpha 0 and become 0
    // without a division.
    for (size_t k = 0; k < 3; ++k) out[i + k] = a > 0.0f ? toByte(mPixels[i + k] / a) : 0;
    out[i + 3] = toByte(a);
  }
  return out;
}

}  // namespace assetgen
