#pragma once

#include "engine/render/Renderer.h"

// Draws nothing and keeps no pixels: for headless runs and servers. Textures
// keep their sizes so layout behaves as with a window.

namespace engine::render {

class NullRenderer final : public Renderer {
 public:
  explicit NullRenderer(PixelSize output = {1280, 720});

  void setOutputSize(PixelSize output) { mOutput = output; }
  PixelSize outputSize() const override { return mOutput; }
  TexturePtr createTexture(SDL_Surface* pixels) override;
  void beginFrame(Color background) override;
  void drawTexture(const Sprite&, const RectF&, const Affine&, Color) override { ++mDrawCalls; }
  void drawTriangles(const Texture*, std::span<const Vertex>, std::span<const int>) override { ++mDrawCalls; }
  void fillRect(const RectF&, const Affine&, Color) override { ++mDrawCalls; }
  void setClip(std::optional<RectF>) override {}
  void endFrame() override { countFrame(); }
  SurfacePtr readPixels() override { return nullptr; }

  // Draw calls since the last beginFrame.
  std::size_t drawCalls() const { return mDrawCalls; }

 private:
  PixelSize mOutput;
  std::size_t mDrawCalls = 0;
};

}  // namespace engine::render
