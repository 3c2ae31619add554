#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// Large translucent rectangles for SDL's software renderer. Its blended fill
// goes pixel by pixel through a generic path; blitting an opaque texture of
// the colour with a surface alpha takes its fast path, about four times
// faster. A few colours are kept as strips as wide as the output, and a
// rectangle is copied strip by strip, so the memory stays small at any size.

namespace engine::render {

class TranslucentFills {
 public:
  explicit TranslucentFills(SDL_Renderer* renderer) : mRenderer(renderer) {}
  ~TranslucentFills();
  TranslucentFills(const TranslucentFills&) = delete;
  TranslucentFills& operator=(const TranslucentFills&) = delete;

  // Blends the colour over a rectangle of output pixels, already inside the
  // clip. False when it is left to SDL: too small to gain, or no texture.
  bool fill(const SDL_Rect& pixels, SDL_Color color);

 private:
  struct Strip {
    Uint32 rgb = 0;
    SDL_Texture* texture = nullptr;
    int width = 0;
    std::uint64_t lastUsed = 0;
  };

  // At least as wide as the output; null when SDL cannot make it.
  SDL_Texture* makeStrip(Uint32 rgb, int width);
  // Null when SDL cannot make the texture.
  Strip* stripFor(Uint32 rgb, int width);

  SDL_Renderer* mRenderer;
  std::vector<Strip> mStrips;
  std::uint64_t mUses = 0;
};

}  // namespace engine::render
