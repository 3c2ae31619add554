/*
 * Plain aggregates with exact, field-by-field equality, plus linear interpolation in which the
 * vector and colour overloads apply the scalar lerp to each component.
 */
#pragma once

// Small value types shared by the engine: positions, scales, colours.

namespace engine {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  friend bool operator==(const Vec3&, const Vec3&) = default;
};

// A default colour is opaque white.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  friend bool operator==(const Color&, const Color&) = default;
};

// t is not clamped, so values outside [0, 1] extrapolate: from 0 to 10, t = 1.5 gives 15.
inline float lerp(float from, float to, float t) { return from + (to - from) * t; }

inline Vec2 lerp(const Vec2& from, const Vec2& to, float t) { return {lerp(from.x, to.x, t), lerp(from.y, to.y, t)}; }

inline Vec3 lerp(const Vec3& from, const Vec3& to, float t) {
  return {lerp(from.x, to.x, t), lerp(from.y, to.y, t), lerp(from.z, to.z, t)};
}

inline Color lerp(const Color& from, const Color& to, float t) {
  return {lerp(from.r, to.r, t), lerp(from.g, to.g, t), lerp(from.b, to.b, t), lerp(from.a, to.a, t)};
}

}  // namespace engine
