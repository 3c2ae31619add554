#pragma once

#include <memory>

#include "engine/render/Geometry.h"

// A picture the renderer can draw. Made by Renderer::createTexture; shared by
// everything that shows it. A texture that outlives its renderer stays a
// harmless, undrawable handle.

namespace engine::render {

class Texture {
 public:
  explicit Texture(PixelSize size) : mSize(size) {}
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  virtual ~Texture() = default;

  PixelSize size() const { return mSize; }
  int width() const { return mSize.width; }
  int height() const { return mSize.height; }

 private:
  PixelSize mSize;
};

using TexturePtr = std::shared_ptr<Texture>;

// A part of a texture, in its pixels; an empty source means the whole texture.
struct Sprite {
  TexturePtr texture;
  RectF source{};

  explicit operator bool() const { return texture != nullptr; }
  RectF sourceRect() const {
    if (!texture) return {};
    if (source.isEmpty()) return {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return source;
  }
};

}  // namespace engine::render
