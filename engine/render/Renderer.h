#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <span>

#include "engine/render/Geometry.h"
#include "engine/render/Letterbox.h"
#include "engine/render/Surface.h"
#include "engine/render/Texture.h"

// What the engine draws through. Every coordinate handed in is in design
// space; the renderer maps it into its output through the letterbox, so the
// same scene fills a 720p window and a 4K one alike.
//
//   renderer.beginFrame(background);
//   renderer.drawTexture(sprite, localRect, toDesign, tint);
//   renderer.drawTriangles(nullptr, vertices, indices);
//   renderer.endFrame();

namespace engine::render {

struct Vertex {
  Vec2 position;  // design space
  Color color;
  Vec2 uv{};  // 0..1 across the texture
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Pixels of the surface drawn into (the window's drawable size on high-DPI
  // screens, not its size in points).
  virtual PixelSize outputSize() const = 0;
  // The design canvas inside the output; refreshed by beginFrame.
  const Letterbox& letterbox() const { return mLetterbox; }

  // Copies the pixels; null when the surface is null or the GPU refuses.
  virtual TexturePtr createTexture(SDL_Surface* pixels) = 0;

  // Clears the whole output (bars included) to black and the design canvas to
  // the background.
  virtual void beginFrame(Color background) = 0;
  // The sprite stretched over a rectangle of local space, mapped to design
  // space by toDesign, multiplied by tint.
  virtual void drawTexture(const Sprite& sprite, const RectF& local, const Affine& toDesign, Color tint) = 0;
  // Triangles in design space, coloured per vertex, textured when texture is set.
  virtual void drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                             std::span<const int> indices) = 0;
  // A solid rectangle of local space; fast when it stays axis-aligned.
  virtual void fillRect(const RectF& local, const Affine& toDesign, Color color) = 0;
  // Limits drawing to a rectangle of design space; nullopt lifts the limit.
  virtual void setClip(std::optional<RectF> designClip) = 0;
  virtual void endFrame() = 0;

  // Instead of beginFrame: a frame that clears and draws only a rectangle of
  // design space, the rest of the output keeping what earlier frames left
  // there; everything drawn is clipped to it. False, with nothing begun, when
  // the renderer does not keep its picture from frame to frame (a GPU's back
  // buffer): the caller draws a whole frame then.
  virtual bool beginRegionFrame(Color /*background*/, const RectF& /*designRegion*/) { return false; }
  // Before ending a region frame: false when something was cut by the
  // region's edge in a way a whole frame would not cut it (a scaled picture
  // samples its pixels differently once clipped). The caller then draws the
  // whole frame over it, before anything is shown.
  virtual bool regionFrameExact() const { return true; }

  // What the output shows now, or null when the renderer keeps no pixels.
  virtual SurfacePtr readPixels() = 0;

  std::uint64_t framesDrawn() const { return mFramesDrawn; }
  // Of those, the region frames.
  std::uint64_t regionFramesDrawn() const { return mRegionFramesDrawn; }

 protected:
  void refreshLetterbox() { mLetterbox = fitLetterbox(outputSize(), kDesignSize); }
  void countFrame() { ++mFramesDrawn; }
  void countRegionFrame() {
    ++mFramesDrawn;
    ++mRegionFramesDrawn;
  }

 private:
  Letterbox mLetterbox = fitLetterbox({1280, 720});
  std::uint64_t mFramesDrawn = 0;
  std::uint64_t mRegionFramesDrawn = 0;
};

}  // namespace engine::render
