#include "engine/render/TextRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace engine::render {

namespace {

constexpr std::size_t kCacheSoftLimit = 2048;
constexpr std::uint64_t kUnusedFrames = 600;

std::string cacheKey(const PlacedRun& run) {
  return std::to_string(run.pixelSize) + (run.bold ? "b:" : "r:") + run.text;
}

void addQuad(std::array<Vertex, 4>& quad, const RectF& rect, const Affine& toDesign, Color color) {
  const std::array<Vec2, 4> corners{Vec2{rect.x, rect.y}, Vec2{rect.right(), rect.y},
                                    Vec2{rect.right(), rect.bottom()}, Vec2{rect.x, rect.bottom()}};
  for (std::size_t i = 0; i < 4; ++i) quad[i] = {toDesign.apply(corners[i]), color, {}};
}

}  // namespace

TextRenderer::TextRenderer(FontLibrary& fonts) : mFonts(fonts) {}

TexturePtr TextRenderer::runTexture(Renderer& renderer, const PlacedRun& run) {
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
    SurfacePtr pixels{TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{255, 255, 255, 255})};
    texture = renderer.createTexture(pixels.get());
  }
  mCache[key] = {texture, mFrame};
  return texture;
}

void TextRenderer::draw(Renderer& renderer, const TextLayout& layout, const Affine& boxToDesign, float opacity) {
  if (opacity <= 0.0f) return;
  const float scale = layout.pixelScale;
  static constexpr std::array<int, 6> kQuad{0, 1, 2, 0, 2, 3};
  for (const PlacedRun& run : layout.runs) {
    const Color color = withAlpha(run.color, opacity);
    if (run.text.find_first_not_of(' ') != std::string::npos) {
      if (TexturePtr texture = runTexture(renderer, run)) {
        const RectF local{run.box.x, run.box.y, static_cast<float>(texture->width()) / scale,
                          static_cast<float>(texture->height()) / scale};
        renderer.drawTexture(Sprite{texture, {}}, local, boxToDesign, color);
      }
    }
    if (run.underline) {
      const float thickness = std::max(1.0f, std::round(static_cast<float>(run.pixelSize) / 14.0f)) / scale;
      const float top = run.baseline + std::max(1.0f, std::round(static_cast<float>(run.pixelSize) / 10.0f)) / scale;
      std::array<Vertex, 4> quad{};
      addQuad(quad, {run.box.x, top, run.box.width, thickness}, boxToDesign, color);
      renderer.drawTriangles(nullptr, quad, kQuad);
    }
  }
}

void TextRenderer::endFrame() {
  ++mFrame;
  if (mCache.size() <= kCacheSoftLimit) return;
  std::erase_if(mCache, [&](const auto& entry) { return mFrame - entry.second.lastUsed > kUnusedFrames; });
}

}  // namespace engine::render
