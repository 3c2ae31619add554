#pragma once
// A small vector painter for the avatar pictures. Shapes are signed distance
// functions in pixels (negative inside), so every edge is anti-aliased from
// its exact distance, without supersampling.
#include <cstdint>
#include <functional>
#include <vector>

namespace assetgen {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;  // 0..1, straight alpha
};

// Colour from 0xRRGGBB and an opacity.
Color rgb(uint32_t hex, float alpha = 1.0f);
Color mixColor(const Color& from, const Color& to, float amount);

struct Shape {
  float minX, minY, maxX, maxY;  // where the shape can have coverage
  std::function<float(float x, float y)> distance;
};

Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry, float degrees = 0.0f);
Shape roundedBox(float cx, float cy, float halfWidth, float halfHeight, float radius);
Shape triangle(float ax, float ay, float bx, float by, float cx, float cy);
Shape capsule(float ax, float ay, float bx, float by, float radius);
// A stroke of width `thickness` along a circle between two angles
// (degrees, 0 pointing right, growing clockwise on screen), with round ends.
Shape arc(float cx, float cy, float r, float fromDegrees, float toDegrees, float thickness);
Shape ring(float cx, float cy, float r, float thickness);
Shape intersect(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
Shape unite(Shape a, Shape b);

class Canvas {
 public:
  Canvas(int width, int height);

  // Every later fill is limited to `clip` (for a round badge).
  void setClip(Shape clip) {
    mClip = std::move(clip);
    mHasClip = true;
  }
  void clearClip() { mHasClip = false; }
  void fill(const Shape& shape, const Color& color);
  // Colour from `top` at y0 to `bottom` at y1.
  void fillVertical(const Shape& shape, const Color& top, const Color& bottom, float y0, float y1);

  int width() const { return mWidth; }
  int height() const { return mHeight; }
  // 8-bit RGBA, straight alpha, row after row.
  std::vector<uint8_t> rgba() const;

 private:
  void paint(const Shape& shape, const std::function<Color(float x, float y)>& colorAt);

  int mWidth, mHeight;
  std::vector<float> mPixels;  // premultiplied RGBA
  Shape mClip;
  bool mHasClip = false;
};

}  // namespace assetgen
