#pragma once

#include <vector>

#include "engine/render/Geometry.h"
#include "engine/render/Renderer.h"

// Antialiased shapes as triangles: each edge fades out over `feather` local
// units (one output pixel, as the caller computes it), which the software
// renderer draws as smoothly as a GPU. Angles are in degrees from twelve
// o'clock, clockwise.

namespace engine::render {

struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<int> indices;

  void clear() {
    vertices.clear();
    indices.clear();
  }
  void transform(const Affine& toDesign);
  bool isEmpty() const { return indices.empty(); }
};

// The radius is clamped to half the shorter side.
void addRoundedRect(Mesh& mesh, const RectF& rect, float radius, Color color, float feather);
// A band of `width` inside the rectangle's edge.
void addRoundedOutline(Mesh& mesh, const RectF& rect, float radius, float width, Color color, float feather);
// A ring between two radii, or a pie when innerRadius is 0.
void addArc(Mesh& mesh, Vec2 center, float outerRadius, float innerRadius, float startDegrees, float sweepDegrees,
            Color color, float feather);
// The part of a rectangle swept by a hand from twelve o'clock clockwise over
// `amount` of a turn, with texture coordinates across the rectangle.
void addRadialFill(Mesh& mesh, const RectF& rect, float amount, Color color);

}  // namespace engine::render
