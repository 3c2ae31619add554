#pragma once
// Pictures from addresses (leaderboard rows, profile pictures): fetched in
// the background over http or https (the server's certificate checked as
// the game's other clients check it), at most 2 MiB, decoded by SDL_image and
// refused beyond 1024 x 1024 pixels; kept on disk under the cache folder by
// a hash of the address, so a picture is fetched once. Never blocks a frame:
// the answer comes during a later one (null when refused or failed).
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Surface.h"

namespace scenes {

inline constexpr int kMaxPictureSide = 1024;

// The picture the bytes hold, or null when they are no picture or a larger one.
engine::render::SurfacePtr acceptablePicture(std::span<const unsigned char> bytes);

class PictureDownloads {
 public:
  using Download = std::function<void(const std::string& url, std::function<void(bool ok, const std::string& bytes)>)>;

  PictureDownloads(engine::render::Renderer& renderer, std::filesystem::path cacheFolder, Download download);

  void fetch(const std::string& url, std::function<void(engine::render::TexturePtr)> done);

 private:
  engine::render::Renderer& mRenderer;
  std::filesystem::path mFolder;
  Download mDownload;
  std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace scenes
