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
  // The software renderer's surface keeps its pixels: region frames work
  // there, and show only the region's pixels.
  bool beginRegionFrame(Color background, const RectF& designRegion) override;
  bool regionFrameExact() const override { return mRegionExact; }
  SurfacePtr readPixels() override;

  SDL_Renderer* sdl() const { return mRenderer; }

 private:
  SdlRenderer(SDL_Renderer* renderer, SurfacePtr target);

  Affine designToPixels() const;
  void fillBackground(Color background, bool clearBars);
  // True when nothing within the bounds (output pixels) can show inside the
  // clip: the draw is left out before SDL spends anything on it (it turns a
  // turned picture in full, and blends a mesh in full, before clipping).
  bool outsideClip(const SDL_FRect& bounds) const;
  // During a region frame: notes a draw that SDL would cut differently at
  // the region's edge than a whole frame cuts it.
  void checkCutByRegion(const SDL_FRect& target);
  void drawQuadAsTriangles(const Texture& texture, const RectF& source, const RectF& local, const Affine& toPixels,
                           Color tint);

  SDL_Renderer* mRenderer;
  SurfacePtr mTarget;  // for forSurface only
  // For the software renderer only.
  std::unique_ptr<TranslucentFills> mFills;
  std::unique_ptr<MeshPictures> mMeshes;
  SDL_Rect mClipPixels{};       // what SDL clips to: the clip asked for, inside the region
  SDL_Rect mAskedClipPixels{};  // the clip asked for alone
  bool mKeepsPicture = false;
  std::optional<SDL_Rect> mRegion;  // output pixels of the region frame under way
  bool mRegionExact = true;
  std::shared_ptr<const void> mLife = std::make_shared<char>('\0');
  std::vector<SDL_Vertex> mScratch;
};

}  // namespace engine::render
