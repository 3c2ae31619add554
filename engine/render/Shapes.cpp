/*
 * Builds triangle meshes for rounded rectangles, outlines, arcs and radial sweeps, appending to
 * whatever the mesh already holds. Soft edges come from geometry: rings of points lie half a
 * feather either side of the true edge, one in full colour and one with zero alpha, and the
 * triangles between them blend across. Rings are joined by index, so the ones being joined need
 * equal point counts in the same order. Degenerate or invisible input adds nothing.
 */
#include "engine/render/Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::render {

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

// y grows downwards, so 0 degrees gives (0, -1), straight up, and 90 degrees gives (1, 0), to the
// right.
Vec2 direction(float degrees) { return {std::sin(degrees * kDegrees), -std::cos(degrees * kDegrees)}; }

int cornerSegments(float radius, float feather) {
  // feather is one pixel, so radius / feather is the radius in pixels.
  const float pixels = feather > 0.0f ? radius / feather : radius;
  // About one segment per two pixels of radius: 10 pixels give 5, a square corner still gets 2,
  // and 100 pixels stop at 24.
  return std::clamp(static_cast<int>(std::ceil(pixels / 2.0f)), 2, 24);
}

// The outline of a rounded rectangle grown by `by` (shrunk when negative);
// always 4 · (segments + 1) points, so outlines at two offsets pair up.
void roundedOutline(std::vector<Vec2>& out, const RectF& rect, float radius, float by, int segments) {
  out.clear();
  const RectF r = rect.expanded(by);
  // Radius and rectangle change together, so the corner centres stay put: radius 8 shrunk by 0.5
  // gives 7.5 around the same point. When the radius reaches 0, the corner's points coincide but
  // are still all added, which keeps the count fixed.
  const float cornerRadius = std::max(0.0f, radius + by);
  const Vec2 centers[4] = {{r.right() - cornerRadius, r.y + cornerRadius},
                           {r.right() - cornerRadius, r.bottom() - cornerRadius},
                           {r.x + cornerRadius, r.bottom() - cornerRadius},
                           {r.x + cornerRadius, r.y + cornerRadius}};
  // Corners run clockwise from the top right, so corner 1 with two segments covers 90, 135 and 180
  // degrees. The straight sides are the gaps between one corner's last point and the next one's
  // first.
  for (int corner = 0; corner < 4; ++corner) {
    for (int s = 0; s <= segments; ++s) {
      const float angle =
          90.0f * static_cast<float>(corner) + 90.0f * static_cast<float>(s) / static_cast<float>(segments);
      const Vec2 d = direction(angle);
      out.push_back({centers[corner].x + d.x * cornerRadius, centers[corner].y + d.y * cornerRadius});
    }
  }
}

int addVertex(Mesh& mesh, Vec2 position, Color color, Vec2 uv = {}) {
  mesh.vertices.push_back({position, color, uv});
  return static_cast<int>(mesh.vertices.size()) - 1;
}

// Joins two closed outlines of the same length with quads.
void stitch(Mesh& mesh, int first, int second, int count) {
  // The wrap on the last step joins the end of each outline to its start.
  for (int i = 0; i < count; ++i) {
    const int next = (i + 1) % count;
    mesh.indices.insert(mesh.indices.end(),
                        {first + i, second + i, second + next, first + i, second + next, first + next});
  }
}

int addRing(Mesh& mesh, const std::vector<Vec2>& points, Color color) {
  const int start = static_cast<int>(mesh.vertices.size());
  for (const Vec2& p : points) addVertex(mesh, p, color);
  return start;
}

}  // namespace

// Moves positions only. A feather already built into the mesh is scaled along with the shape.
void Mesh::transform(const Affine& toDesign) {
  for (Vertex& vertex : vertices) vertex.position = toDesign.apply(vertex.position);
}

// A fan from the centre fills the inner outline, which works because the shape is convex. With
// feather 1 the inner ring sits at -0.5 and the clear one at +0.5, so the fade is half gone on the
// true edge. The clear colour keeps its red, green and blue, so only alpha changes across the
// fade.
void addRoundedRect(Mesh& mesh, const RectF& rect, float radius, Color color, float feather) {
  if (rect.isEmpty() || color.a <= 0.0f) return;
  radius = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
  const int segments = cornerSegments(radius, feather);
  std::vector<Vec2> points;
  Color clear = color;
  clear.a = 0.0f;

  const int center = addVertex(mesh, rect.center(), color);
  roundedOutline(points, rect, radius, -feather * 0.5f, segments);
  const int inner = addRing(mesh, points, color);
  const int count = static_cast<int>(points.size());
  for (int i = 0; i < count; ++i) mesh.indices.insert(mesh.indices.end(), {center, inner + i, inner + (i + 1) % count});
  if (feather <= 0.0f) return;
  roundedOutline(points, rect, radius, feather * 0.5f, segments);
  const int outer = addRing(mesh, points, clear);
  stitch(mesh, inner, outer, count);
}

void addRoundedOutline(Mesh& mesh, const RectF& rect, float radius, float width, Color color, float feather) {
  if (rect.isEmpty() || width <= 0.0f || color.a <= 0.0f) return;
  radius = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
  width = std::min(width, std::min(rect.width, rect.height) * 0.5f);
  // A band thinner than the fade shows as a fainter hairline.
  if (width < feather) {
    // With width 0.25 and feather 1, alpha drops to a quarter and the width becomes 1. The rings
    // below would cross if the width stayed under the feather.
    color.a *= width / feather;
    width = feather;
  }
  const int segments = cornerSegments(radius, feather);
  Color clear = color;
  clear.a = 0.0f;
  const float half = feather * 0.5f;
  // From outside in: width 4 with feather 1 gives 0.5, -0.5, -3.5 and -4.5, that is a fade, 3
  // units of full colour and a fade.
  const float offsets[4] = {half, -half, -width + half, -width - half};
  const Color colors[4] = {clear, color, color, clear};
  std::vector<Vec2> points;
  int rings[4] = {};
  for (int i = 0; i < 4; ++i) {
    roundedOutline(points, rect, radius, offsets[i], segments);
    rings[i] = addRing(mesh, points, colors[i]);
  }
  const int count = static_cast<int>(points.size());
  for (int i = 0; i < 3; ++i) stitch(mesh, rings[i], rings[i + 1], count);
}

void addArc(Mesh& mesh, Vec2 center, float outerRadius, float innerRadius, float startDegrees, float sweepDegrees,
            Color color, float feather) {
  sweepDegrees = std::clamp(sweepDegrees, 0.0f, 360.0f);
  if (outerRadius <= 0.0f || sweepDegrees <= 0.0f || color.a <= 0.0f) return;
  innerRadius = std::clamp(innerRadius, 0.0f, outerRadius);
  Color clear = color;
  clear.a = 0.0f;
  const float pixelRadius = feather > 0.0f ? outerRadius / feather : outerRadius;
  // Aims at steps about three pixels long on the outer edge: a full circle of 30 pixels radius is
  // 188.5 around, so 63 steps. Short arcs still get 8.
  const int steps = std::max(
      8, static_cast<int>(std::ceil(sweepDegrees / 360.0f * 2.0f * std::numbers::pi_v<float> * pixelRadius / 3.0f)));
  const float half = feather * 0.5f;
  // When the hole is no wider than half the fade, its inner ring would reach the centre or pass
  // it. The two inner bands are then dropped and a centre vertex closes the shape.
  const bool pie = innerRadius <= half;
  const float radii[4] = {innerRadius - half, innerRadius + half, outerRadius - half, outerRadius + half};
  const Color colors[4] = {clear, color, color, clear};
  const int firstBand = pie ? 2 : 0;
  const int bands = 4 - firstBand;
  const int centerIndex = pie ? addVertex(mesh, center, color) : -1;
  const int start = static_cast<int>(mesh.vertices.size());
  // Each step adds one spoke of bands vertices, so a vertex's index is start + s * bands + its
  // band. A full circle repeats its first spoke at the end, so the index loop needs no wrap.
  for (int s = 0; s <= steps; ++s) {
    const Vec2 d = direction(startDegrees + sweepDegrees * static_cast<float>(s) / static_cast<float>(steps));
    for (int band = firstBand; band < 4; ++band) {
      // Matters for a pie smaller than half the fade, whose radius would otherwise turn negative
      // and point the opposite way.
      const float r = std::max(0.0f, radii[band]);
      addVertex(mesh, {center.x + d.x * r, center.y + d.y * r}, colors[band]);
    }
  }
  for (int s = 0; s < steps; ++s) {
    const int here = start + s * bands;
    const int next = here + bands;
    if (pie) mesh.indices.insert(mesh.indices.end(), {centerIndex, here, next});
    for (int band = 0; band + 1 < bands; ++band) {
      mesh.indices.insert(mesh.indices.end(),
                          {here + band, next + band, next + band + 1, here + band, next + band + 1, here + band + 1});
    }
  }
}

void addRadialFill(Mesh& mesh, const RectF& rect, float amount, Color color) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (rect.isEmpty() || amount <= 0.0f || color.a <= 0.0f) return;
  const Vec2 center = rect.center();
  const float sweep = 360.0f * amount;
  // Sample the hand every few degrees and at each corner, so the cut follows
  // the rectangle's edge exactly.
  std::vector<float> angles;
  for (float a = 0.0f; a < sweep; a += 5.0f) angles.push_back(a);
  // The directions of the four corners from the centre: 45, 135, 225 and 315 degrees for a square.
  // Without them, a triangle could cut across a corner.
  const float cornerAngles[4] = {
      std::atan2(rect.width, rect.height) / kDegrees, 180.0f - std::atan2(rect.width, rect.height) / kDegrees,
      180.0f + std::atan2(rect.width, rect.height) / kDegrees, 360.0f - std::atan2(rect.width, rect.height) / kDegrees};
  for (float corner : cornerAngles) {
    if (corner < sweep) angles.push_back(corner);
  }
  angles.push_back(sweep);
  // The fan joins neighbouring angles, so they must be in order. A corner that matches a
  // five-degree step only adds an empty triangle.
  std::sort(angles.begin(), angles.end());
  // Coordinates depend on the place in the rectangle, not on the sweep, so a picture stays still
  // while it is revealed.
  const auto uvOf = [&](Vec2 p) { return Vec2{(p.x - rect.x) / rect.width, (p.y - rect.y) / rect.height}; };
  const int centerIndex = addVertex(mesh, center, color, uvOf(center));
  const int start = static_cast<int>(mesh.vertices.size());
  for (float angle : angles) {
    const Vec2 d = direction(angle);
    // Distance from the centre to the rectangle's edge along d.
    const float tx = std::abs(d.x) > 1e-6f ? rect.width * 0.5f / std::abs(d.x) : 1e30f;
    const float ty = std::abs(d.y) > 1e-6f ? rect.height * 0.5f / std::abs(d.y) : 1e30f;
    // The nearer side wins: in a 100 by 60 rectangle at 45 degrees, tx is 70.7 and ty is 42.4, so
    // the hand ends on the top edge. Along an axis, the huge stand-off value rules out the side it
    // never meets.
    const float t = std::min(tx, ty);
    const Vec2 p{center.x + d.x * t, center.y + d.y * t};
    addVertex(mesh, p, color, uvOf(p));
  }
  const int count = static_cast<int>(angles.size());
  for (int i = 0; i + 1 < count; ++i) mesh.indices.insert(mesh.indices.end(), {centerIndex, start + i, start + i + 1});
}

}  // namespace engine::render
