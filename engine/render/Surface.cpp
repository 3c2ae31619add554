/*
 * Creates, loads, converts and saves SDL surfaces, and converts colours between floats and bytes.
 * Pictures that are loaded or decoded pass through toStandardFormat, so they share the ARGB8888
 * layout that makeSurface allocates. Failures come back as null or false.
 */
#include "engine/render/Surface.h"

#include <SDL_image.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>

#include "engine/core/Log.h"

namespace engine::render {

SurfacePtr makeSurface(PixelSize size) {
  if (size.width <= 0 || size.height <= 0) return nullptr;
  return SurfacePtr{SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888)};
}

// Takes the surface over: one already in the right format is handed back without a copy, otherwise
// a converted one replaces it.
SurfacePtr toStandardFormat(SurfacePtr surface) {
  if (!surface) return nullptr;
  if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
  return SurfacePtr{SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0)};
}

SurfacePtr loadPicture(const std::filesystem::path& file) {
  SurfacePtr loaded{IMG_Load(file.c_str())};
  if (!loaded) {
    log::warning("cannot read the picture " + file.string() + ": " + IMG_GetError());
    return nullptr;
  }
  return toStandardFormat(std::move(loaded));
}

SurfacePtr decodePicture(std::span<const unsigned char> bytes) {
  if (bytes.empty()) return nullptr;
  // The stream reads the caller's bytes in place, so they must stay valid until decoding below is
  // done.
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (stream == nullptr) return nullptr;
  // The 1 makes SDL_image close the stream, on failure too.
  SurfacePtr loaded{IMG_Load_RW(stream, 1)};
  if (!loaded) {
    log::warning(std::string("cannot decode a picture: ") + IMG_GetError());
    return nullptr;
  }
  return toStandardFormat(std::move(loaded));
}

bool savePng(SDL_Surface& surface, const std::filesystem::path& file) {
  static std::atomic<unsigned> counter{0};
  std::error_code error;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  std::filesystem::path temporary = file;
  // Writing beside the target and renaming means a reader never finds a half-written picture under
  // the final name. The process id and counter keep simultaneous saves from sharing a temporary
  // file.
  temporary += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  if (IMG_SavePNG(&surface, temporary.c_str()) != 0) {
    log::warning("cannot write " + file.string() + ": " + IMG_GetError());
    std::filesystem::remove(temporary, error);
    return false;
  }
  // A successful rename clears error, so an earlier failure to create directories is not reported
  // here.
  std::filesystem::rename(temporary, file, error);
  if (error) {
    log::warning("cannot write " + file.string() + ": " + error.message());
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

SDL_Color toSdlColor(Color color) {
  const auto byte = [](float channel) {
    // Clamping comes first, since 1.2 would give 306 and wrap in a byte; 0.5 gives 127.5 and
    // rounds to 128.
    return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
  };
  return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

Color pixelAt(SDL_Surface& surface, int x, int y) {
  if (x < 0 || y < 0 || x >= surface.w || y >= surface.h) return {0, 0, 0, 0};
  const bool locked = SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) == 0;
  // Rows may be padded, so the step is the pitch, not width times pixel size.
  const auto* row = static_cast<const unsigned char*>(surface.pixels) + y * surface.pitch;
  const int bytes = surface.format->BytesPerPixel;
  Uint32 value = 0;
  SDL_memcpy(&value, row + x * bytes, static_cast<std::size_t>(std::min(bytes, 4)));
  if (locked) SDL_UnlockSurface(&surface);
  Uint8 r = 0, g = 0, b = 0, a = 0;
  // Formats without an alpha channel read as fully opaque.
  SDL_GetRGBA(value, surface.format, &r, &g, &b, &a);
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

}  // namespace engine::render
