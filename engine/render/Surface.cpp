/*
 * Makes, loads, converts, samples and writes SDL surfaces. Both loaders pass their result through
 * the same conversion, so callers receive one pixel format whatever the picture held. Writing goes
 * through SDL_image, either to a file or into a string by way of a small custom stream. SDL
 * failures come back as null, false or an empty string.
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

// Takes ownership: a surface already in the format is handed straight back, any other is freed
// once its converted copy has been made.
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
  // The stream reads the caller's bytes in place, which suffices because decoding ends within this
  // call.
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (stream == nullptr) return nullptr;
  // The 1 has SDL_image close the stream, on failure as well.
  SurfacePtr loaded{IMG_Load_RW(stream, 1)};
  if (!loaded) {
    log::warning(std::string("cannot decode a picture: ") + IMG_GetError());
    return nullptr;
  }
  return toStandardFormat(std::move(loaded));
}

// The process id and the counter keep simultaneous writers apart, as in "a.png.tmp412-0". The
// temporary file lies beside its target, so the rename stays within one directory.
bool savePng(SDL_Surface& surface, const std::filesystem::path& file) {
  static std::atomic<unsigned> counter{0};
  std::error_code error;
  // A failure here is not reported by itself; the write below then fails and logs it.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  std::filesystem::path temporary = file;
  temporary += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  if (IMG_SavePNG(&surface, temporary.c_str()) != 0) {
    log::warning("cannot write " + file.string() + ": " + IMG_GetError());
    std::filesystem::remove(temporary, error);
    return false;
  }
  std::filesystem::rename(temporary, file, error);
  if (error) {
    log::warning("cannot write " + file.string() + ": " + error.message());
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

namespace {

// An SDL stream that appends what is written to a string.
SDL_RWops* appendingStream(std::string& out) {
  SDL_RWops* stream = SDL_AllocRW();
  if (stream == nullptr) return nullptr;
  // Only the address is kept, so the string must outlive the stream.
  stream->hidden.unknown.data1 = &out;
  stream->size = [](SDL_RWops* rw) -> Sint64 {
    return Sint64(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
  };
  stream->seek = [](SDL_RWops* rw, Sint64, int whence) -> Sint64 {
    // PNG writing only asks where it is.
    return whence == RW_SEEK_CUR || whence == RW_SEEK_END
               ? Sint64(static_cast<std::string*>(rw->hidden.unknown.data1)->size())
               : -1;
  };
  stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  stream->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    // SDL expects the number of objects written, not of bytes.
    return count;
  };
  stream->close = [](SDL_RWops* rw) -> int {
    SDL_FreeRW(rw);
    return 0;
  };
  return stream;
}

}  // namespace

// The stream is closed by the save call, so nothing refers to the string any more when it is
// returned. Whatever was written before a failure is discarded.
std::string encodeRgbPng(SDL_Surface& surface) {
  SurfacePtr rgb{SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_RGB24, 0)};
  if (!rgb) return {};
  std::string out;
  SDL_RWops* stream = appendingStream(out);
  if (stream == nullptr || IMG_SavePNG_RW(rgb.get(), stream, 1) != 0) {
    log::warning(std::string("cannot encode a PNG: ") + IMG_GetError());
    return {};
  }
  return out;
}

// Clamping comes before the cast because a value outside the byte's range would wrap. Rounding
// takes 0.5 to 127.5 and then 128.
SDL_Color toSdlColor(Color color) {
  const auto byte = [](float channel) {
    return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
  };
  return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

Color pixelAt(SDL_Surface& surface, int x, int y) {
  if (x < 0 || y < 0 || x >= surface.w || y >= surface.h) return {0, 0, 0, 0};
  const bool locked = SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) == 0;
  // The pitch is the row length in bytes, which may include padding beyond the width.
  const auto* row = static_cast<const unsigned char*>(surface.pixels) + y * surface.pitch;
  const int bytes = surface.format->BytesPerPixel;
  Uint32 value = 0;
  // A byte copy works at any alignment, which three-byte pixels need, and reads no further than
  // the pixel itself.
  SDL_memcpy(&value, row + x * bytes, static_cast<std::size_t>(std::min(bytes, 4)));
  if (locked) SDL_UnlockSurface(&surface);
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetRGBA(value, surface.format, &r, &g, &b, &a);
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

}  // namespace engine::render
