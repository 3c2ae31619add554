#pragma once
// The pictures of the creatives: fetched in the background over http or
// https only, at most 2 MiB and 1024 x 1024 pixels, decoded as PNG or JPEG,
// and cached on disk under the cache folder by a hash of the address, so a
// creative shown again is read from there. Anything else is refused and the
// ad fails to load.
#include <filesystem>
#include <functional>
#include <string>

#include "ads/AdHttp.h"
#include "engine/render/Surface.h"

namespace ads {

inline constexpr int kMaxPictureSide = 1024;
inline constexpr std::size_t kMaxPictureBytes = 2 * 1024 * 1024;

class CreativePictures {
 public:
  using Done = std::function<void(engine::render::SurfacePtr picture, const std::string& failure)>;

  // `cacheFolder` empty: nothing is kept on disk.
  CreativePictures(AdHttp& http, std::filesystem::path cacheFolder)
      : mHttp(http), mCacheFolder(std::move(cacheFolder)) {}

  // Main thread; answers during a later frame (or at once from the cache).
  void fetch(const std::string& address, Done done);

  std::filesystem::path cacheFileOf(const std::string& address) const;

 private:
  AdHttp& mHttp;
  std::filesystem::path mCacheFolder;
};

// The checks on downloaded bytes: null with `failure` set when refused.
engine::render::SurfacePtr decodeCreativePicture(const std::string& bytes, std::string& failure);

}  // namespace ads
