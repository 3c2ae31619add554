/*
 * Paints a table cloth pixel by pixel in memory and hands it out as a texture shared by everyone
 * who asks for the same style. feltTexture looks for a live texture in the services' weak list
 * first; only if there is none does it run makeFeltSurface, upload the result and remember it. The
 * list never owns a texture, so a cloth lives exactly as long as some caller holds the returned
 * pointer. The noise depends only on pixel coordinates, so a style looks the same each time it is
 * painted.
 */
#include "scenes/Felt.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "scenes/SceneServices.h"

namespace scenes {

namespace {

struct FeltColors {
  float r, g, b;
};

constexpr std::array<FeltColors, kFeltCount> kFelts = {{
    {0.07f, 0.40f, 0.20f},  // rich green
    {0.03f, 0.30f, 0.33f},  // deep teal
    {0.38f, 0.06f, 0.11f},  // burgundy
}};

// A repeatable value noise in [0, 1).
float hashNoise(int x, int y) {
  // The thread pattern passes negative values of x - y; converting them to unsigned wraps by
  // definition, so they hash like any others.
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xFFFFu) / 65536.0f;
}

uint8_t toByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

engine::render::SurfacePtr makeFeltSurface(int style, engine::render::PixelSize size) {
  engine::render::SurfacePtr surface = engine::render::makeSurface(size);
  if (!surface) return nullptr;
  const FeltColors base = kFelts[size_t(std::clamp(style, 0, kFeltCount - 1))];
  const float w = float(size.width), h = float(size.height);
  auto* pixels = static_cast<uint32_t*>(surface->pixels);
  // The surface's pitch counts bytes and may include row padding, while the loop indexes 32-bit
  // pixels.
  const int pitch = surface->pitch / 4;
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      // Light falls on the middle of the table; the edges sink into shadow.
      const float dx = (float(x) - w * 0.5f) / (w * 0.62f);
      const float dy = (float(y) - h * 0.48f) / (h * 0.70f);
      const float distance = std::sqrt(dx * dx + dy * dy);
      // Brightness is 1.22 at the centre and 0.60 at distance 1. The cap at 1.4 stops the falloff
      // near 0.08, before it could turn negative.
      const float light = 1.22f - 0.62f * std::pow(std::min(distance, 1.4f), 1.8f);
      // Fibre grain: fine noise plus faint diagonal threads.
      const float grain = (hashNoise(x, y) - 0.5f) * 0.07f;
      // Integer division gives neighbouring pixels the same hash, which stretches the noise into
      // diagonal streaks.
      const float thread = (hashNoise((x + y) / 3, (x - y) / 7) - 0.5f) * 0.045f;
      const float shade = light * (1.0f + grain + thread);
      const uint32_t r = toByte(base.r * shade), g = toByte(base.g * shade), b = toByte(base.b * shade);
      pixels[y * pitch + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  }
  return surface;
}

engine::render::TexturePtr feltTexture(SceneServices& services, int style) {
  style = std::clamp(style, 0, kFeltCount - 1);
  std::weak_ptr<engine::render::Texture>& kept = services.felts[size_t(style)];
  if (engine::render::TexturePtr shown = kept.lock()) return shown;
  if (!services.renderer) return nullptr;
  engine::render::SurfacePtr surface = makeFeltSurface(style, {1280, 720});
  engine::render::TexturePtr made = surface ? services.renderer->createTexture(surface.get()) : nullptr;
  // A failed creation stores an empty pointer, so the next request tries again.
  kept = made;
  return made;
}

}  // namespace scenes
