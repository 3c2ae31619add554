/*
 * Turns a picture's address into a texture, from the cache folder if possible and otherwise
 * through the download function given to the constructor. A cached or refused picture is answered
 * before fetch returns, so callers must be ready for `done` to run inside the call.
 */
#include "scenes/PictureDownloads.h"

#include <SDL.h>

#include "services/DesktopSocialClient.h"
#include "services/FacebookManager.h"

namespace scenes {

// A side of exactly 1024 still passes; 1025 in either direction is refused.
engine::render::SurfacePtr acceptablePicture(std::span<const unsigned char> bytes) {
  if (bytes.empty()) return nullptr;
  engine::render::SurfacePtr picture = engine::render::decodePicture(bytes);
  if (!picture || picture->w > kMaxPictureSide || picture->h > kMaxPictureSide) return nullptr;
  return picture;
}

PictureDownloads::PictureDownloads(engine::render::Renderer& renderer, std::filesystem::path cacheFolder,
                                   Download download)
    : mRenderer(renderer), mFolder(std::move(cacheFolder)), mDownload(std::move(download)) {}

void PictureDownloads::fetch(const std::string& url, std::function<void(engine::render::TexturePtr)> done) {
  if (!game::isDownloadableAddress(url) || !mDownload) {
    done(nullptr);
    return;
  }
  // Without a cache folder every fetch downloads.
  const std::filesystem::path file =
      mFolder.empty() ? std::filesystem::path() : mFolder / (game::sha256Hex(url) + ".png");
  std::error_code error;
  if (!file.empty() && std::filesystem::exists(file, error)) {
    // A cached file that can't be read falls through to a new download, which then saves over it.
    if (engine::render::SurfacePtr kept = engine::render::loadPicture(file)) {
      done(mRenderer.createTexture(kept.get()));
      return;
    }
  }
  mDownload(url, [this, alive = std::weak_ptr(mAlive), file, done](bool ok, const std::string& bytes) {
    // The object may be gone by the time the answer comes; `this` must not be touched before this
    // check. In that case `done` is not called at all.
    if (alive.expired()) return;
    engine::render::SurfacePtr picture =
        ok ? acceptablePicture({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}) : nullptr;
    if (!picture) {
      done(nullptr);
      return;
    }
    if (!file.empty()) {
      std::error_code made;
      std::filesystem::create_directories(file.parent_path(), made);
      engine::render::savePng(*picture, file);
    }
    // Made from the decoded picture in memory, not from the saved file.
    done(mRenderer.createTexture(picture.get()));
  });
}

}  // namespace scenes
