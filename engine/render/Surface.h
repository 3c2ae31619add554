#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/render/Geometry.h"

// Pixels in memory: an owned SDL surface, always 32-bit RGBA as ARGB8888
// (straight alpha), so every part of the engine reads the same layout.

namespace engine::render {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Null when SDL cannot allocate it.
SurfacePtr makeSurface(PixelSize size);
// Converts to the engine's format; null for null.
SurfacePtr toStandardFormat(SurfacePtr surface);

// PNG or JPEG; null with a warning logged when the file or bytes are not a picture.
SurfacePtr loadPicture(const std::filesystem::path& file);
SurfacePtr decodePicture(std::span<const unsigned char> bytes);

// Written through a temporary file and a rename, so a reader never sees half a PNG.
bool savePng(SDL_Surface& surface, const std::filesystem::path& file);
// The bytes of a PNG of the picture without its alpha (RGB); "" when SDL cannot encode it.
std::string encodeRgbPng(SDL_Surface& surface);

// The colour of one pixel; transparent black outside the surface.
Color pixelAt(SDL_Surface& surface, int x, int y);

// A colour as SDL's bytes, each channel clamped to 0..1 first.
SDL_Color toSdlColor(Color color);

}  // namespace engine::render
