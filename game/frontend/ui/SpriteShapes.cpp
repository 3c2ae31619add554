/*
 * Turns a sprite name into image settings: three names are just a corner radius on an image with
 * an empty sprite, while felt is a texture painted pixel by pixel on the CPU. That texture is made
 * when first asked for, kept in a file-wide cache, and made again if the renderer is no longer the
 * one it was made for. Felt needs setSpriteRenderer to have been given a renderer; passing null
 * drops the cached texture.
 */
#include "frontend/ui/SpriteShapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/Surface.h"

namespace game::frontend {

namespace {

constexpr int kFeltSize = 512;

engine::render::Renderer* gRenderer = nullptr;
engine::render::TexturePtr gFelt;
const engine::render::Renderer* gFeltMadeFor = nullptr;

// A deterministic hash, so the cloth looks the same on every run.
float noise(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

// Light grey cloth (the image's colour tints it): fine grain, faint diagonal
// fibres and a soft darkening towards the edges, like a lamp over the table.
engine::render::SurfacePtr drawFelt() {
  engine::render::SurfacePtr surface = engine::render::makeSurface({kFeltSize, kFeltSize});
  if (!surface) return nullptr;
  auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
  // Rows can be padded, so they are stepped by the surface's pitch, turned from bytes into 4-byte
  // pixels, and not by the width.
  const int pitch = surface->pitch / 4;
  const float centre = kFeltSize * 0.5f;
  for (int y = 0; y < kFeltSize; ++y) {
    for (int x = 0; x < kFeltSize; ++x) {
      const float grain = noise(std::uint32_t(x), std::uint32_t(y), 1u) * 0.06f;
      // Cells 3 steps wide across one diagonal and 9 long along the other share a value, which
      // draws the fibres. Adding kFeltSize keeps x - y positive: at x 0, y 511 it is 1.
      const float fibre = noise(std::uint32_t((x + y) / 3), std::uint32_t((x - y + kFeltSize) / 9), 2u) * 0.04f;
      const float dx = (float(x) - centre) / centre, dy = (float(y) - centre) / centre;
      // At a corner the squared distance is 2, times 0.6 is capped at 1, so the level drops to
      // 0.78; the middle of an edge keeps 0.868.
      const float vignette = 1.0f - 0.22f * std::min(1.0f, (dx * dx + dy * dy) * 0.6f);
      const float level = std::clamp((0.9f + grain + fibre) * vignette, 0.0f, 1.0f);
      const auto v = std::uint32_t(std::lround(level * 255.0f));
      pixels[y * pitch + x] = 0xFF000000u | (v << 16) | (v << 8) | v;
    }
  }
  return surface;
}

engine::render::Sprite feltSprite() {
  if (gRenderer == nullptr) return {};
  if (!gFelt || gFeltMadeFor != gRenderer) {
    engine::render::SurfacePtr surface = drawFelt();
    gFelt = surface ? gRenderer->createTexture(surface.get()) : nullptr;
    gFeltMadeFor = gRenderer;
  }
  return engine::render::Sprite{gFelt, {}};
}

}  // namespace

void setSpriteRenderer(engine::render::Renderer* renderer) {
  gRenderer = renderer;
  if (renderer == nullptr) {
    gFelt.reset();
    // Forgotten too, so a later renderer at the same address is not taken for the old one.
    gFeltMadeFor = nullptr;
  }
}

bool applySprite(engine::ui::Image& image, std::string_view spriteName) {
  if (spriteName == "rounded") {
    image.setSprite({});
    image.setCornerRadius(kRoundedCornerRadius);
  } else if (spriteName == "circle") {
    image.setSprite({});
    image.setCornerRadius(1e6f);  // clamped to half the shorter side
  } else if (spriteName == "solid") {
    image.setSprite({});
    image.setCornerRadius(0.0f);
  } else if (spriteName == "felt") {
    image.setCornerRadius(0.0f);
    image.setSpriteSource([](engine::render::PixelSize) { return feltSprite(); });
  } else {
    return false;
  }
  return true;
}

}  // namespace game::frontend
