#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

// The renderer over SDL_Renderer: a window's accelerated or software renderer,
// or a software renderer drawing into a surface in memory (benchmarks, tests).

namespace engine::render {

// True when the machine shows a device a GPU driver draws through (a DRM
// node under /dev/dri, an NVIDIA device). Without one, OpenGL could only be
// a rasteriser on the processor.
bool hasGraphicsDevice();

class MeshPictures;
class TranslucentFills;

class SdlRenderer final : public Renderer {
 public:
  struct WindowOptions {
    bool software = false;  // the software renderer: same pixels on every machine
    bool vsync = true;
  };

  // Null, with a warning logged, when SDL cannot make a renderer.
  static std::unique_ptr<SdlRenderer> forWindow(SDL_Window& window, WindowOptions options);
  static std::unique_ptr<SdlRenderer> forSurface(PixelSize size);

  ~SdlRenderer() override;

  PixelSize outputSize() const override;
  TexturePtr createTexture(SDL_Surface* pixels) override;
  void beginFrame(Color background) override;
  void drawTexture(const Sprite& sprite, const RectF& local, const Affine& toDesign, Color tint) override;
  void drawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) override;
  void fillRect(const RectF& local, const Affine& toDesign, Color color) override;
  void setClip(std::optional<RectF> designClip) override;
  void endFrame() override;
  SurfacePtr readPixels() override;

  SDL_Renderer* sdl() const { return mRenderer; }

 private:
  SdlRenderer(SDL_Renderer* renderer, SurfacePtr target);

  Affine designToPixels() const;
  void drawQuadAsTriangles(const Texture& texture, const RectF& source, const RectF& local, const Affine& toPixels,
                           Color tint);

  SDL_Renderer* mRenderer;
  SurfacePtr mTarget;  // for forSurface only
  // For the software renderer only.
  std::unique_ptr<TranslucentFills> mFills;
  std::unique_ptr<MeshPictures> mMeshes;
  SDL_Rect mClipPixels{};
  std::shared_ptr<const void> mLife = std::make_shared<char>('\0');
  std::vector<SDL_Vertex> mScratch;
};

}  // namespace engine::render
