#pragma once

#include <cstdint>

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"

// Draws the world's graphics in drawing order (render/DrawingOrder.h),
// through opacity groups and clipping rectangles; inactive nodes and disabled
// graphics are skipped with their subtrees.
//
// fingerprint() sums up everything that decides the picture (transforms,
// rectangles, graphics' revisions, groups, clips); the application draws a
// frame only when it changes.

namespace engine::ui {

class Painter {
 public:
  Painter(render::Renderer& renderer, render::TextRenderer& text);

  // Between the renderer's beginFrame and endFrame.
  void draw(const World& world);
  // beginFrame, draw, endFrame.
  void paintFrame(const World& world, Color background);

  static std::uint64_t fingerprint(const World& world);

  render::Renderer& renderer() const { return mRenderer; }

 private:
  render::Renderer& mRenderer;
  render::TextRenderer& mText;
};

}  // namespace engine::ui
