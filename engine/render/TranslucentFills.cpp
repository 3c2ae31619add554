#include "engine/render/TranslucentFills.h"

#include <algorithm>

namespace engine::render {

namespace {

// Small fills stay with SDL: they gain little, and a strip for every passing
// colour would push out the few kept.
constexpr int kMinimumArea = 64 * 64;
// Rows of a strip: eight colours as wide as a 1280 output take 1.3 MB; a
// tall fill is simply copied in more pieces.
constexpr int kStripRows = 32;
constexpr std::size_t kColors = 8;

}  // namespace

TranslucentFills::~TranslucentFills() {
  for (const Strip& strip : mStrips) SDL_DestroyTexture(strip.texture);
}

SDL_Texture* TranslucentFills::makeStrip(Uint32 rgb, int width) {
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(mRenderer, &outputWidth, &outputHeight);
  width = std::max(width, outputWidth);
  // No alpha channel: SDL then blends with the texture's alpha modulation alone.
  SDL_Texture* texture =
      SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, width, kStripRows);
  if (texture == nullptr) return nullptr;
  const std::vector<Uint32> pixels(static_cast<std::size_t>(width) * kStripRows, 0xFF000000u | rgb);
  if (SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4) != 0) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

TranslucentFills::Strip* TranslucentFills::stripFor(Uint32 rgb, int width) {
  auto it = std::find_if(mStrips.begin(), mStrips.end(), [&](const Strip& strip) { return strip.rgb == rgb; });
  if (it != mStrips.end() && it->width >= width) return &*it;
  SDL_Texture* texture = makeStrip(rgb, width);
  if (texture == nullptr) return nullptr;
  if (it == mStrips.end() && mStrips.size() < kColors) {
    mStrips.push_back({});
    it = std::prev(mStrips.end());
  } else if (it == mStrips.end()) {
    it = std::min_element(mStrips.begin(), mStrips.end(),
                          [](const Strip& a, const Strip& b) { return a.lastUsed < b.lastUsed; });
  }
  if (it->texture != nullptr) SDL_DestroyTexture(it->texture);
  int textureWidth = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, nullptr);
  *it = {rgb, texture, textureWidth, 0};
  return &*it;
}

bool TranslucentFills::fill(const SDL_Rect& pixels, SDL_Color color) {
  if (pixels.w <= 0 || pixels.h <= 0 || pixels.w * pixels.h < kMinimumArea) return false;
  const Uint32 rgb = (Uint32{color.r} << 16) | (Uint32{color.g} << 8) | Uint32{color.b};
  Strip* strip = stripFor(rgb, pixels.w);
  if (strip == nullptr) return false;
  strip->lastUsed = ++mUses;
  SDL_Texture* texture = strip->texture;
  SDL_SetTextureAlphaMod(texture, color.a);
  for (int top = pixels.y; top < pixels.y + pixels.h; top += kStripRows) {
    const int rows = std::min(kStripRows, pixels.y + pixels.h - top);
    // Source and target of one size: a plain copy, never a stretch.
    const SDL_Rect source{0, 0, pixels.w, rows};
    const SDL_Rect target{pixels.x, top, pixels.w, rows};
    SDL_RenderCopy(mRenderer, texture, &source, &target);
  }
  return true;
}

}  // namespace engine::render
