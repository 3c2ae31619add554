/*
 * Draws placed runs from a cache of rasterised textures, keyed by what changes their pixels. draw
 * looks up or makes each run's texture and marks it with the current frame number; endFrame
 * advances that number and now and then sweeps out entries left unused. Underlines are plain
 * rectangles and bypass the cache.
 */
#include "engine/render/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine::render {

namespace {

// A run not drawn for this many frames is dropped: the labels of a scene
// left behind, a score counting up. Whatever stays on screen is drawn in
// every frame, and so stays.
constexpr std::uint64_t kUnusedFrames = 300;
// With a sweep every 60 frames, an entry goes 301 to 360 frames after its last use.
constexpr std::uint64_t kFramesBetweenSweeps = 60;

// Opacity is applied when drawing; the texture holds the colour alone.
SDL_Color opaqueColor(Color color) {
  SDL_Color bytes = toSdlColor(color);
  bytes.a = 255;
  return bytes;
}

// Alpha is left out so that a fading run keeps its texture. The colour bytes may be zero, hence
// the explicit length.
std::string cacheKey(const PlacedRun& run) {
  const SDL_Color color = opaqueColor(run.color);
  const char rgb[3] = {static_cast<char>(color.r), static_cast<char>(color.g), static_cast<char>(color.b)};
  return std::to_string(run.pixelSize) + (run.bold ? "b" : "r") + std::string(rgb, 3) + run.text;
}

}  // namespace

TextRenderer::TextRenderer(FontLibrary& fonts) : mFonts(fonts) {}

TexturePtr TextRenderer::runTexture(Renderer& renderer, const PlacedRun& run) {
  // Textures belong to the renderer that made them, so a change of renderer empties the cache.
  if (mRenderer != &renderer) {
    mCache.clear();
    mRenderer = &renderer;
  }
  const std::string key = cacheKey(run);
  if (auto it = mCache.find(key); it != mCache.end()) {
    it->second.lastUsed = mFrame;
    return it->second.texture;
  }
  TexturePtr texture;
  if (TTF_Font* font = mFonts.font(run.pixelSize, run.bold)) {
    SurfacePtr pixels{TTF_RenderUTF8_Blended(font, run.text.c_str(), opaqueColor(run.color))};
    texture = renderer.createTexture(pixels.get());
  }
  // A null texture is stored too, so a run without a font is not retried while it stays in use.
  mCache[key] = {texture, mFrame};
  return texture;
}

void TextRenderer::draw(Renderer& renderer, const TextLayout& layout, const Affine& boxToDesign, float opacity) {
  if (opacity <= 0.0f) return;
  const float scale = layout.pixelScale;
  for (const PlacedRun& run : layout.runs) {
    const Color color = withAlpha(run.color, opacity);
    // Runs of spaces need no texture but can still be underlined.
    if (run.text.find_first_not_of(' ') != std::string::npos) {
      if (TexturePtr texture = runTexture(renderer, run)) {
        const RectF local{run.box.x, run.box.y, static_cast<float>(texture->width()) / scale,
                          static_cast<float>(texture->height()) / scale};
        renderer.drawTexture(Sprite{texture, {}}, local, boxToDesign, {1.0f, 1.0f, 1.0f, color.a});
      }
    }
    if (run.underline) {
      const float thickness = std::max(1.0f, std::round(static_cast<float>(run.pixelSize) / 14.0f)) / scale;
      const float top = run.baseline + std::max(1.0f, std::round(static_cast<float>(run.pixelSize) / 10.0f)) / scale;
      renderer.fillRect({run.box.x, top, run.box.width, thickness}, boxToDesign, color);
    }
  }
}

void TextRenderer::endFrame() {
  ++mFrame;
  if (mFrame % kFramesBetweenSweeps != 0) return;
  std::erase_if(mCache, [&](const auto& entry) { return mFrame - entry.second.lastUsed > kUnusedFrames; });
}

}  // namespace engine::render
